// The keyboard of the running program: menu keys before the focused control,
// the Q key, Enter, Space, Tab and the arrow keys, on the real main window.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "keys_support.h"
#include "study/form1.h"
#include "ui/about_box.h"
#include "ui/main_window.h"

namespace test {
namespace {

const QString kGreeting = QStringLiteral("  Karteva  Ver 1.04");

// The whole text of a box or of the combo box's edit.
QString RawText(QWidget* w) {
    if (auto* box = qobject_cast<QPlainTextEdit*>(w)) return box->toPlainText();
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText();
    return {};
}

// The cursor of a box or of the combo box's edit to the end of its text.
void EndOfText(QWidget* w) {
    if (auto* box = qobject_cast<QPlainTextEdit*>(w)) box->moveCursor(QTextCursor::End);
    if (auto* combo = qobject_cast<QComboBox*>(w)) combo->lineEdit()->end(false);
}

class KeysTest : public ::testing::Test {
protected:
    KeysTest() : started(folder.Path()) {}

    QWidget* C(const char* name) const { return started.Control(name); }
    QPlainTextEdit* Box(const char* name) const { return qobject_cast<QPlainTextEdit*>(C(name)); }
    study::TForm1& Form() const { return started.Window().Form(); }

    // Load through Ctrl+L, answered with the sample deck.
    void LoadSample() {
        script.paths.push_back(SampleDeck(folder));
        FocusOn(C("Yomikomi"));
        Type(Qt::Key_L, Qt::ControlModifier);
        ASSERT_EQ(Form().DisplayMode, study::ModeQuestion);
    }

    TempFolder folder;  // holds no user.txt
    Script script;
    Started started;
};

// --- Rule 1: menu keys come first --------------------------------------------

TEST_F(KeysTest, CtrlAAlwaysRunsAddAndNeverTheDisplaySwitchShownBesideIt) {
    LoadSample();
    for (const char* focus : {"Memo1", "Miru", "ComboBox1"}) {
        SCOPED_TRACE(focus);
        FocusOn(C(focus));
        script.answers.push_back(QMessageBox::No);
        const size_t before = script.boxes.size();
        Type(Qt::Key_A, Qt::ControlModifier);
        ASSERT_EQ(script.boxes.size(), before + 1);
        EXPECT_EQ(script.boxes.back().caption, QStringLiteral("追 加"));
        EXPECT_TRUE(script.boxes.back().text.endsWith(QStringLiteral(" を追加します。")));
        // K8 would have switched the display mode on.
        EXPECT_EQ(Form().DisplayMode, study::ModeQuestion);
    }
    // Nor did the box select its text.
    EXPECT_FALSE(Box("Memo1")->textCursor().hasSelection());
}

TEST_F(KeysTest, CtrlCInABoxRunsChangeAndCopiesNothing) {
    QApplication::clipboard()->setText(QStringLiteral("sentinel"));
    FocusOn(C("Memo1"));
    Box("Memo1")->selectAll();
    script.answers.push_back(QMessageBox::No);
    Type(Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].caption, QStringLiteral("変 更"));
    EXPECT_EQ(script.boxes[0].text, kGreeting + QStringLiteral(" を変更します。"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("sentinel"));
}

TEST_F(KeysTest, CtrlVWhichNoItemUsesPastesAsUsual) {
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    FocusOn(C("Memo1"));
    Box("Memo1")->moveCursor(QTextCursor::End);
    Type(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(started.TextOf("Memo1"), kGreeting + QStringLiteral("pasted"));
    EXPECT_TRUE(script.boxes.empty());
}

TEST_F(KeysTest, ADisabledItemsKeyIsUsedUpAndRunsNothing) {
    // Before Load, "戻る" (Ctrl+R) is greyed; "進む" (Ctrl+D) is not, and runs
    // Next although the button Susumeru is still disabled.
    FocusOn(C("Memo1"));
    KeySpy spy(C("Memo1"));
    Type(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(spy.presses, 0) << "Ctrl+R reached the box";
    EXPECT_EQ(started.TextOf("Memo1"), kGreeting);
    EXPECT_EQ(Form().CardIndex, 0);

    Type(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(spy.presses, 0) << "Ctrl+D reached the box";
    EXPECT_EQ(started.TextOf("Memo1"), QStringLiteral("終了"));
}

TEST_F(KeysTest, AnItemUnderADisabledMenuRunsNothing) {
    auto* operate = started.Window().findChild<QMenu*>(QStringLiteral("K13"));
    ASSERT_NE(operate, nullptr);
    operate->menuAction()->setEnabled(false);
    FocusOn(C("Memo1"));
    KeySpy spy(C("Memo1"));
    Type(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(spy.presses, 0);
    EXPECT_EQ(started.TextOf("Memo1"), kGreeting);
}

TEST_F(KeysTest, CtrlXInABoxEndsTheProgramAndCutsNothing) {
    QApplication::clipboard()->setText(QStringLiteral("sentinel"));
    FocusOn(C("Memo1"));
    Box("Memo1")->selectAll();
    Type(Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(started.Window().isVisible());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("sentinel"));
    EXPECT_EQ(started.TextOf("Memo1"), kGreeting);
}

TEST_F(KeysTest, MenuKeysTypedInTheAboutBoxActOnTheMainWindow) {
    started.Window().K7Click();
    ui::TAboutBox& about = started.program->AboutBox();
    about.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
    auto* aboutMemo = about.findChild<QPlainTextEdit*>();
    ASSERT_NE(aboutMemo, nullptr);
    FocusOn(aboutMemo);
    const QString aboutText = aboutMemo->toPlainText();

    script.answers.push_back(QMessageBox::No);
    Type(Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].caption, QStringLiteral("追 加"));
    EXPECT_EQ(aboutMemo->toPlainText(), aboutText);

    Type(Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(started.Window().isVisible());
}

TEST_F(KeysTest, NoMenuKeyActsWhileAMessageBoxHasTheKeyboard) {
    ui::QtMessageBoxes::SetNextAnswer(nullptr);  // a real box this time
    FocusOn(C("Memo1"));
    int boxesSeen = 0;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        ++boxesSeen;
        QTest::keyClick(box, Qt::Key_D, Qt::ControlModifier);  // Next
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);  // Add: a second box
        EXPECT_EQ(QApplication::activeModalWidget(), box);
        Click(box, QMessageBox::No);
    });
    Type(Qt::Key_C, Qt::ControlModifier);  // Change asks
    EXPECT_EQ(boxesSeen, 1);
    EXPECT_EQ(started.TextOf("Memo1"), kGreeting);
}

TEST_F(KeysTest, NoMenuKeyActsWhileAMenuIsOpen) {
    auto* file = started.Window().findChild<QMenu*>(QStringLiteral("File1"));
    ASSERT_NE(file, nullptr);
    file->popup(started.Window().mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_D, Qt::ControlModifier);
    file->hide();
    EXPECT_EQ(started.TextOf("Memo1"), kGreeting);
}

// --- The menu bar's keyboard mode -------------------------------------------------

// A key to the open menu, as the keyboard gives it.
void TypeToMenu(Qt::Key key) {
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr) << "no menu is open";
    QTest::keyClick(menu, key);
}

bool MenuOpen() { return QApplication::activePopupWidget() != nullptr; }

class MenuBarKeysTest : public KeysTest {
protected:
    QMenuBar* Bar() const { return started.Window().MainMenu1(); }

    // The sample deck loaded, the focus on Miru, Alt+F: File's menu opens.
    void AltF() {
        LoadSample();
        FocusOn(C("Miru"));
        Type(Qt::Key_F, Qt::AltModifier);
    }

    // Escape to the open menu closes it and leaves the menu bar walked, File
    // lit.
    void EscapeFromMenu() {
        ASSERT_TRUE(QTest::qWaitFor(MenuOpen));
        TypeToMenu(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([] { return !MenuOpen(); }));
        ASSERT_EQ(QApplication::focusWidget(), Bar());
        ASSERT_NE(Bar()->activeAction(), nullptr);
    }

    // Ctrl+S where the focus is asks Save's dialog (cancelled).
    void CtrlSAsksSave() {
        script.paths.push_back(std::nullopt);
        Type(Qt::Key_S, Qt::ControlModifier);
        ASSERT_EQ(script.fileRequests.size(), 2u);  // Load's, then Save's
        EXPECT_EQ(script.fileRequests.back().kind, ui::FileDialogKind::Save);
    }
};

TEST_F(MenuBarKeysTest, MenuKeysActAgainOnceEscapeHasLeftTheMenuBar) {
    AltF();
    ASSERT_NO_FATAL_FAILURE(EscapeFromMenu());
    Type(Qt::Key_Down);
    ASSERT_NO_FATAL_FAILURE(EscapeFromMenu());
    Type(Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), C("Miru"));
    CtrlSAsksSave();
}

// Alt+F and Escape leave the menu bar walked; another window then takes the
// activation, which ends the walk. Back in the main window the control that
// had the focus before Alt+F has it again, and the menu keys act.
TEST_F(MenuBarKeysTest, TheFocusComesBackFromTheMenuBarWhenTheWindowIsActivatedAgain) {
    AltF();
    ASSERT_NO_FATAL_FAILURE(EscapeFromMenu());
    {
        QWidget other;
        other.setGeometry(600, 400, 120, 80);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    }
    started.Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&started.Window()));

    EXPECT_EQ(QApplication::focusWidget(), C("Miru"));
    EXPECT_EQ(Bar()->activeAction(), nullptr);
    CtrlSAsksSave();
}

// --- Alt letters ----------------------------------------------------------------

TEST_F(KeysTest, AltLettersOpenTheirMenusFromAnyControl) {
    struct Case {
        Qt::Key letter;
        const char* menu;
    };
    for (const Case& c : {Case{Qt::Key_F, "File1"}, Case{Qt::Key_E, "edit"}, Case{Qt::Key_P, "K13"}}) {
        SCOPED_TRACE(c.menu);
        FocusOn(C("Memo1"));
        Type(c.letter, Qt::AltModifier);
        auto* menu = started.Window().findChild<QMenu*>(QLatin1String(c.menu));
        EXPECT_TRUE(QTest::qWaitFor([menu] { return QApplication::activePopupWidget() == menu; }));
        if (QWidget* open = QApplication::activePopupWidget()) open->close();
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    }
    EXPECT_EQ(RawText(C("Memo1")), kGreeting);
}

// --- The Q key ------------------------------------------------------------------

TEST_F(KeysTest, QPressesSakujoFromAButtonAndIsTypedInABox) {
    LoadSample();
    Type(Qt::Key_D, Qt::ControlModifier);  // card 1: Sakujo enabled
    ASSERT_TRUE(C("Sakujo")->isEnabled());
    const QString moveText = QStringLiteral("apple を末尾に移動します。");

    struct Case {
        const char* focus;
        Qt::KeyboardModifiers mods;
        bool pressesSakujo;
    };
    const Case cases[] = {
        {"Miru", Qt::NoModifier, true},
        {"Yomikomi", Qt::ShiftModifier, true},
        {"Memo1", Qt::NoModifier, false},
        {"ComboBox1", Qt::NoModifier, false},
        {"Memo1", Qt::AltModifier, true},  // the mnemonic works everywhere
        {"Miru", Qt::AltModifier, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.focus) + (c.mods == Qt::AltModifier ? " Alt+Q" : " Q"));
        FocusOn(C(c.focus));
        EndOfText(C(c.focus));
        const QString textBefore = RawText(C(c.focus));
        const size_t before = script.boxes.size();
        if (c.pressesSakujo) script.answers.push_back(QMessageBox::No);
        Type(Qt::Key_Q, c.mods);
        if (c.pressesSakujo) {
            ASSERT_EQ(script.boxes.size(), before + 1);
            EXPECT_EQ(script.boxes.back().caption, QStringLiteral("移動"));
            EXPECT_EQ(script.boxes.back().text, moveText);
            EXPECT_EQ(QApplication::focusWidget(), C("Susumeru"));
        } else {
            EXPECT_EQ(script.boxes.size(), before);
            EXPECT_EQ(RawText(C(c.focus)), textBefore + QStringLiteral("q"));
        }
    }
}

TEST_F(KeysTest, QDoesNothingWhileSakujoIsDisabled) {
    ASSERT_FALSE(C("Sakujo")->isEnabled());
    for (Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::NoModifier),
                                       Qt::KeyboardModifiers(Qt::AltModifier)}) {
        FocusOn(C("Miru"));
        Type(Qt::Key_Q, mods);
        EXPECT_TRUE(script.boxes.empty());
        EXPECT_EQ(QApplication::focusWidget(), C("Miru"));
    }
}

// --- Tab and Shift+Tab --------------------------------------------------------

std::vector<std::string> FocusWalk(Qt::KeyboardModifiers mods, int steps) {
    std::vector<std::string> seen;
    for (int i = 0; i < steps; ++i) {
        Type(Qt::Key_Tab, mods);
        seen.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    return seen;
}

TEST_F(KeysTest, TabWalksTheEnabledStopsInOrderAndWraps) {
    // Before Load, Susumeru and Sakujo are disabled.
    FocusOn(C("Yomikomi"));
    EXPECT_EQ(FocusWalk(Qt::NoModifier, 7),
              (std::vector<std::string>{"Button2", "Miru", "Hozon", "Memo1", "Memo2", "Memo3",
                                        "Yomikomi"}));
    EXPECT_EQ(FocusWalk(Qt::ShiftModifier, 7),
              (std::vector<std::string>{"Memo3", "Memo2", "Memo1", "Hozon", "Miru", "Button2",
                                        "Yomikomi"}));
    // Tab leaves a box without typing into it.
    EXPECT_EQ(started.TextOf("Memo1"), kGreeting);
}

TEST_F(KeysTest, TabPassesOverHiddenBoxesAndTakesStopsOnceEnabled) {
    LoadSample();  // boxes 2 and 3 hidden, Susumeru and Sakujo enabled
    FocusOn(C("Yomikomi"));
    EXPECT_EQ(FocusWalk(Qt::NoModifier, 7),
              (std::vector<std::string>{"Susumeru", "Button2", "Miru", "Sakujo", "Hozon", "Memo1",
                                        "Yomikomi"}));
}

TEST_F(KeysTest, TabFromAControlItSkipsGoesOnToTheNextStop) {
    FocusOn(C("Button6"));  // after the boxes in Tab order
    Type(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), C("Yomikomi"));
    FocusOn(C("ComboBox1"));
    Type(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), C("Memo3"));
}

// --- Arrow keys on buttons ----------------------------------------------------

TEST_F(KeysTest, ArrowKeysOnAButtonMoveAmongItsSiblingsInTabOrder) {
    // Before Load: Susumeru, Sakujo, BitBtn2 and Button3 are disabled.
    struct Case {
        const char* from;
        Qt::Key key;
        const char* to;
    };
    const Case cases[] = {
        {"Hozon", Qt::Key_Right, "Button6"},     // from the stops on to the others
        {"Button6", Qt::Key_Left, "Hozon"},      // and back
        {"Button1", Qt::Key_Down, "BitBtn1"},    // two controls Tab skips
        {"BitBtn1", Qt::Key_Right, "ComboBox1"},
        {"Button2", Qt::Key_Up, "Yomikomi"},     // passing the disabled Susumeru
        {"Yomikomi", Qt::Key_Left, "ComboBox1"}, // wrapping past BitBtn2, Button3
        {"Miru", Qt::Key_Down, "Hozon"},         // passing the disabled Sakujo
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        FocusOn(C(c.from));
        Type(c.key);
        EXPECT_EQ(QApplication::focusWidget(), C(c.to));
    }
}

TEST_F(KeysTest, ArrowKeysInABoxMoveTheCursorNotTheFocus) {
    FocusOn(C("Memo1"));
    Box("Memo1")->moveCursor(QTextCursor::End);
    Type(Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), C("Memo1"));
    EXPECT_EQ(Box("Memo1")->textCursor().position(), kGreeting.size() - 1);
}

// --- Enter and Space ------------------------------------------------------------

TEST_F(KeysTest, EnterOnTheComboBoxPressesSusumeruOnlyWhenItIsEnabled) {
    auto* combo = qobject_cast<QComboBox*>(C("ComboBox1"));
    FocusOn(combo);
    Type(Qt::Key_Return);  // Susumeru disabled: nothing
    EXPECT_EQ(started.TextOf("Memo1"), kGreeting);
    EXPECT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->currentText(), QStringLiteral("5"));

    LoadSample();
    FocusOn(combo);
    Type(Qt::Key_Enter);  // the keypad's Enter too
    EXPECT_EQ(started.TextOf("Memo1"), QStringLiteral("apple"));
    EXPECT_EQ(started.TextOf("Label4"), QStringLiteral("第 1 問"));
    EXPECT_EQ(combo->count(), 5);
}

TEST_F(KeysTest, EnterPressesTheFocusedButtonAndBreaksALineInABox) {
    LoadSample();
    FocusOn(C("Miru"));
    Type(Qt::Key_Return);
    EXPECT_TRUE(C("Memo2")->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), C("Button2"));

    FocusOn(C("Memo1"));
    Box("Memo1")->moveCursor(QTextCursor::End);
    const int blocks = Box("Memo1")->blockCount();
    Type(Qt::Key_Return);
    EXPECT_EQ(Box("Memo1")->blockCount(), blocks + 1);
    EXPECT_EQ(Form().CardIndex, 0) << "Enter in a box stepped";
}

TEST_F(KeysTest, SpacePressesTheFocusedButton) {
    LoadSample();
    FocusOn(C("Miru"));
    Type(Qt::Key_Space);
    EXPECT_TRUE(C("Memo2")->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), C("Button2"));
}

}  // namespace
}  // namespace test
