// A whole study session by the Enter key alone, from start-up to "終了":
// each handler moves the focus to the button for the next step.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <string>

#include <gtest/gtest.h>

#include "keys_support.h"
#include "study/form1.h"
#include "ui/main_window.h"

namespace test {
namespace {

struct Step {
    const char* focusAfter;
    const char* memo1;
    bool memo2Shown;
    bool memo3Shown;
    const char* label4;
};

void EnterAndCheck(const Started& s, const Step& step, int n) {
    SCOPED_TRACE("Enter number " + std::to_string(n));
    Type(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), s.Control(step.focusAfter));
    EXPECT_EQ(s.TextOf("Memo1"), QString::fromUtf8(step.memo1));
    EXPECT_EQ(s.Control("Memo2")->isVisible(), step.memo2Shown);
    EXPECT_EQ(s.Control("Memo3")->isVisible(), step.memo3Shown);
    EXPECT_EQ(s.TextOf("Label4"), QString::fromUtf8(step.label4));
}

const Step kSession[] = {
    // Load: the title position, question only.
    {"Miru", "Unit 1", false, false, "第 0 問"},
    {"Button2", "Unit 1", true, false, "第 0 問"},
    {"Susumeru", "Unit 1", true, true, "第 0 問"},
    // Card 1.
    {"Miru", "apple", false, false, "第 1 問"},
    {"Button2", "apple", true, false, "第 1 問"},
    {"Susumeru", "apple", true, true, "第 1 問"},
    // Card 2.
    {"Miru", "book", false, false, "第 2 問"},
    {"Button2", "book", true, false, "第 2 問"},
    {"Susumeru", "book", true, true, "第 2 問"},
    // Past the last unlearned card.
    {"Miru", "終了", true, true, "第 0 問"},
};

TEST(Session, ADeckIsStudiedWithTheEnterKeyAloneFromStartUp) {
    TempFolder folder;
    const std::string deck = SampleDeck(folder);
    Script script;
    script.paths.push_back(deck);
    Started s(folder.Path());
    ASSERT_EQ(QApplication::focusWidget(), s.Control("Yomikomi"));

    int n = 0;
    for (const Step& step : kSession) EnterAndCheck(s, step, ++n);

    ASSERT_EQ(script.fileRequests.size(), 1u);
    EXPECT_EQ(script.fileRequests[0].kind, ui::FileDialogKind::Open);
    EXPECT_EQ(script.fileRequests[0].fileName, "") << "a first Load offers no name";
    EXPECT_EQ(s.Window().windowTitle(),
              QStringLiteral("☆Tavrin☆  - ") + QString::fromStdString(deck));
    EXPECT_EQ(s.TextOf("nmon"), QStringLiteral("未修 2"));
    EXPECT_TRUE(script.boxes.empty());
}

// The same first step through the real open dialog: Enter on Yomikomi opens
// it, a name typed and accepted loads the deck.
TEST(Session, TheFirstEnterOpensTheRealLoadDialog) {
    TempFolder folder;
    const std::string deck = SampleDeck(folder);
    Started s(folder.Path());
    bool opened = false;
    WhenModal<QFileDialog>([&](QFileDialog* d) {
        opened = true;
        EXPECT_EQ(d->objectName(), QStringLiteral("OpenDialog1"));
        d->setDirectory(QString::fromStdString(folder.Path()));
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("unit1"));
        Accept(d);
    });
    ASSERT_EQ(QApplication::focusWidget(), s.Control("Yomikomi"));
    Type(Qt::Key_Return);
    EXPECT_TRUE(opened);
    // The offscreen platform has no window manager to give the main window
    // the keyboard back once the dialog has gone: do as one would.
    s.Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &s.Window(); }));
    EXPECT_EQ(s.Window().Form().DisplayMode, study::ModeQuestion);
    EXPECT_EQ(s.TextOf("Memo1"), QStringLiteral("Unit 1"));
    EXPECT_EQ(QApplication::focusWidget(), s.Control("Miru"));
}

}  // namespace
}  // namespace test
