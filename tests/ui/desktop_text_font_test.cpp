// The program's own desktop text (message boxes, tooltips, dialogs, context
// menus) is drawn in the proportional IPAPGothic, never the fixed-pitch
// IPAGothic that a desktop without a Japanese face of its own falls back to.
#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QToolTip>
#include <memory>

#include <gtest/gtest.h>

#include "ui/fonts.h"
#include "ui/qt_dialogs.h"
#include "ui/text_bridge.h"

namespace {

void ExpectProportionalFace(const QFont& font, const char* what) {
    const QFontInfo info(font);
    EXPECT_EQ(info.family().toStdString(), "IPAPGothic") << what;
    EXPECT_FALSE(info.fixedPitch()) << what;
}

TEST(DesktopTextFont, MessageBoxesTooltipsAndMenusUseTheProportionalFace) {
    ASSERT_TRUE(QFontDatabase::hasFamily(QStringLiteral("IPAPGothic")))
        << "fonts-ipafont-gothic is one of the program's packages";
    ExpectProportionalFace(QApplication::font(), "the application's font");
    ExpectProportionalFace(QToolTip::font(), "tooltips");
    ExpectProportionalFace(QApplication::font("QMenu"), "menus");

    ui::MessageBoxRequest request;
    request.caption = QStringLiteral("Karteva");
    request.text = QStringLiteral("確認の文");
    request.buttons = QMessageBox::Yes | QMessageBox::No;
    std::unique_ptr<QMessageBox> box = ui::QtMessageBoxes::MakeBox(request);
    box->ensurePolished();
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    ExpectProportionalFace(label->font(), "a message box's text");
    for (QAbstractButton* b : box->buttons()) ExpectProportionalFace(b->font(), "its buttons");

    QMenu menu;
    menu.ensurePolished();
    ExpectProportionalFace(menu.font(), "a context menu");
}

// A font names the face it was given, except the window face where this
// system lacks it: that one names its substitute, so that Qt does not look
// for the missing face first. Every one of them is drawn as before.
TEST(DesktopTextFont, AFontNamesItsFaceOrTheWindowFacesSubstitute) {
    ASSERT_FALSE(QFontDatabase::families().contains(QStringLiteral("ＭＳ Ｐゴシック")))
        << "this test is for a system without the window face";
    struct Case {
        const char* face;  // UTF-8
        QString named;
        QString drawn;
    };
    const Case cases[] = {
        {"ＭＳ Ｐゴシック", QStringLiteral("IPAPGothic"), QStringLiteral("IPAPGothic")},
        {"MS PGothic", QStringLiteral("IPAPGothic"), QStringLiteral("IPAPGothic")},
        {"IPAGothic", QStringLiteral("IPAGothic"), QStringLiteral("IPAGothic")},
        {"No Such Face", QStringLiteral("No Such Face"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        study::FontSpec chosen;
        chosen.face = ui::ToCp932(QString::fromUtf8(c.face));
        chosen.height = 16;
        const QFont font = ui::ToQFont(chosen);
        EXPECT_EQ(font.family(), c.named);
        if (!c.drawn.isEmpty()) {
            EXPECT_EQ(QFontInfo(font).family(), c.drawn);
        }
    }
    // A face asked for by the design's name in some other way is still
    // drawn with the substitute.
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("ＭＳ Ｐゴシック"))).family(), QStringLiteral("IPAPGothic"));
}

}  // namespace
