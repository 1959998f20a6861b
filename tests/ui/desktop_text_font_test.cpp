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

#include "ui/qt_dialogs.h"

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

}  // namespace
