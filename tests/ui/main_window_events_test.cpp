// The main window driven as a person drives it: clicks on its buttons and
// choices of its menu items reach their handlers, a resize moves nothing,
// every way of closing ends the program, the timer ticks, and hints show as
// they should. Dialogs and message boxes answer from scripts.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QToolTip>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "main_window_support.h"
#include "support/sjis.h"
#include "ui/about_box.h"
#include "ui/detail/qt_controls.h"

namespace test {
namespace {

using test::Sj;
using study::Answer;

// Title, five unlearned cards, font size 12.
std::string FiveCards() {
    return DeckBytes({"Test deck", "5", "12",
                      "apple", Sj("りんご"), "a fruit|red or green",
                      "dog", Sj("犬"), "an animal",
                      "cat", Sj("猫"), "",
                      "bird", Sj("鳥"), "",
                      "fish", Sj("魚"), ""});
}

class MainWindowEvents : public WindowTest {
public:
    // Shown, the deck loaded, card 1 on view.
    void StartAtCardOne() {
        ShowWindow();
        LoadDeck("five.dat", FiveCards());
        Click("Susumeru");
        ASSERT_EQ(Window().Form().CardIndex, 3);
    }

    void Click(const char* name) {
        QAbstractButton* b = Find<QAbstractButton>(name);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }

    void Trigger(const char* name) { Find<QAction>(name)->trigger(); }

    QPlainTextEdit* Memo(const char* name) { return Find<QPlainTextEdit>(name); }

    void MakeAboutBox() {
        about = std::make_unique<ui::TAboutBox>(messages, scratch.Path().string(), &Window());
        Window().SetAboutBox(about.get());
    }
    // Before the window goes: the box is its child.
    void DropAboutBox() {
        if (window) Window().SetAboutBox(nullptr);
        about.reset();
    }
    void TearDown() override {
        DropAboutBox();
        WindowTest::TearDown();
    }

    std::unique_ptr<ui::TAboutBox> about;

    std::string Caption(const char* name) {
        return BoxOf(Memo(name)).Text();
    }

    std::string LastBoxCaption() const {
        return messages.boxes.empty() ? std::string() : messages.boxes.back().caption;
    }

    // Runs the event loop until the window ends the program (or 5 s pass).
    int RunUntilQuit(const std::function<void()>& action) {
        QTimer::singleShot(0, action);
        QTimer::singleShot(5000, [] { QCoreApplication::exit(99); });
        return QApplication::exec();
    }
};

struct WiringCase {
    const char* source;
    bool isButton;
    std::function<void(MainWindowEvents&)> before;
    std::function<void(MainWindowEvents&)> check;
};

TEST_F(MainWindowEvents, EveryClickReachesItsHandler) {
    using T = MainWindowEvents;
    const std::string deckPath = scratch.File("five.dat");
    const std::vector<WiringCase> cases = {
        {"Yomikomi", true, nullptr,
         [&](T& t) { EXPECT_EQ(t.openDialog.offered.back(), deckPath); }},
        {"Open1", false, nullptr,
         [&](T& t) { EXPECT_EQ(t.openDialog.offered.back(), deckPath); }},
        {"Hozon", true, nullptr,
         [&](T& t) { EXPECT_EQ(t.saveDialog.offered, std::vector<std::string>{deckPath}); }},
        {"K2", false, nullptr,
         [&](T& t) { EXPECT_EQ(t.saveDialog.offered, std::vector<std::string>{deckPath}); }},
        {"Susumeru", true, nullptr, [](T& t) { EXPECT_EQ(t.Window().Form().CardIndex, 6); }},
        {"K12", false, nullptr, [](T& t) { EXPECT_EQ(t.Window().Form().CardIndex, 6); }},
        {"Button3", true, nullptr,
         [](T& t) {
             EXPECT_EQ(t.Window().Form().CardIndex, 0);
             EXPECT_EQ(QApplication::focusWidget(), t.Find("Susumeru"));
         }},
        {"Modoru", false, nullptr, [](T& t) { EXPECT_EQ(t.Window().Form().CardIndex, 0); }},
        {"K5", false, [](T& t) { t.Trigger("K12"); },
         [](T& t) { EXPECT_EQ(t.Window().Form().CardIndex, 3); }},
        {"Button1", true, nullptr,
         [](T& t) { EXPECT_EQ(t.Window().Form().DisplayMode, study::ModeQuestionNote); }},
        {"K8", false, nullptr,
         [](T& t) { EXPECT_EQ(t.Window().Form().DisplayMode, study::ModeQuestionNote); }},
        {"Miru", true, nullptr,
         [](T& t) {
             EXPECT_TRUE(t.Memo("Memo2")->isVisible());
             EXPECT_EQ(QApplication::focusWidget(), t.Find("Button2"));
         }},
        {"Button2", true, nullptr, [](T& t) { EXPECT_TRUE(t.Memo("Memo3")->isVisible()); }},
        {"Sakujo", true, nullptr, [](T& t) { EXPECT_EQ(t.LastBoxCaption(), Sj("移動")); }},
        {"Button6", true, nullptr,
         [](T& t) { EXPECT_EQ(t.Window().Form().Deck.Get(3), Sj("りんご")); }},
        {"K4", false, nullptr,
         [](T& t) { EXPECT_EQ(t.Window().Form().Deck.Get(3), Sj("りんご")); }},
        {"K3", false, nullptr,
         [](T& t) {
             EXPECT_EQ(t.Caption("Memo1"), "");
             EXPECT_EQ(QApplication::focusWidget(), t.Find("Memo1"));
         }},
        {"Add1", false, nullptr, [](T& t) { EXPECT_EQ(t.LastBoxCaption(), Sj("追 加")); }},
        {"Change1", false, nullptr, [](T& t) { EXPECT_EQ(t.LastBoxCaption(), Sj("変 更")); }},
        {"BitBtn2", true, nullptr,
         [](T& t) { EXPECT_EQ(t.Find<QAbstractButton>("BitBtn2")->text(), "TimerStop"); }},
        {"N2", false, nullptr, [](T& t) { EXPECT_EQ(t.Window().Form().AutoOn, 1); }},
        {"N3", false, [](T& t) { t.Trigger("N2"); },
         [](T& t) { EXPECT_EQ(t.Window().Form().AutoOn, 0); }},
        {"K10", false,
         [](T& t) { t.fontDialog.replies.push_back(study::FontSpec{"Serif", 30}); },
         [](T& t) { EXPECT_EQ(BoxOf(t.Memo("Memo1")).BoxFont(), (study::FontSpec{"Serif", 30})); }},
        {"K11", false,
         [](T& t) { t.fontDialog.replies.push_back(study::FontSpec{"Serif", 31}); },
         [](T& t) { EXPECT_EQ(BoxOf(t.Memo("Memo2")).BoxFont(), (study::FontSpec{"Serif", 31})); }},
        {"K1", false,
         [](T& t) { t.fontDialog.replies.push_back(study::FontSpec{"Serif", 32}); },
         [](T& t) { EXPECT_EQ(BoxOf(t.Memo("Memo3")).BoxFont(), (study::FontSpec{"Serif", 32})); }},
        {"K7", false, [](T& t) { t.MakeAboutBox(); },
         [](T& t) { EXPECT_TRUE(t.about->isVisible()); }},
        {"Exit1", false, nullptr, [](T& t) { EXPECT_FALSE(t.Window().isVisible()); }},
        {"BitBtn1", true, nullptr, [](T& t) { EXPECT_FALSE(t.Window().isVisible()); }},
    };
    for (const WiringCase& c : cases) {
        SCOPED_TRACE(c.source);
        DropAboutBox();
        Build();
        messages.boxes.clear();
        openDialog.offered.clear();
        saveDialog.offered.clear();
        StartAtCardOne();
        if (c.before) c.before(*this);
        if (c.isButton) {
            Click(c.source);
        } else {
            Trigger(c.source);
        }
        c.check(*this);
    }
}

TEST_F(MainWindowEvents, LoadThenNextShowsCardOne) {
    ShowWindow();
    EXPECT_EQ(Caption("Memo1"), "  Karteva  Ver 1.04");
    LoadDeck("five.dat", FiveCards());
    EXPECT_EQ(Window().windowTitle(),
              QStringLiteral("☆Tavrin☆  - ") + QString::fromStdString(scratch.File("five.dat")));
    EXPECT_EQ(Find<ui::StatusPanel>("Panel4")->text(), QStringLiteral("Test deck"));
    EXPECT_TRUE(Find("Susumeru")->isEnabled());
    EXPECT_EQ(Caption("Memo1"), "Test deck\r\n");
    Click("Susumeru");
    EXPECT_EQ(Caption("Memo1"), "apple\r\n");
    EXPECT_EQ(dynamic_cast<ui::CaptionLabel*>(Find("Label4"))->text(), QStringLiteral("第 1 問"));
    EXPECT_EQ(dynamic_cast<ui::CaptionLabel*>(Find("nmon"))->text(), QStringLiteral("未修 5"));
    EXPECT_FALSE(Memo("Memo2")->isVisible());
    EXPECT_EQ(Caption("Memo3"), "a fruit\r\nred or green\r\n");
    EXPECT_EQ(QApplication::focusWidget(), Find("Miru"))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(MainWindowEvents, RandomOrderShowsItsCheckMark) {
    StartAtCardOne();
    QAction* n4 = Find<QAction>("N4");
    n4->trigger();
    EXPECT_EQ(Window().Form().RandomOrder, 1);
    EXPECT_TRUE(n4->isChecked());
    EXPECT_TRUE(Window().Form().Ctl().N4->Checked());
    n4->trigger();
    EXPECT_EQ(Window().Form().RandomOrder, 0);
    EXPECT_FALSE(n4->isChecked());
    EXPECT_FALSE(Window().Form().Ctl().N4->Checked());
}

TEST_F(MainWindowEvents, ChangeOnAnUneditedCardStoresItByteForByte) {
    // 0xED40 reads back as 0xFA5C once converted; 0x8540 does not convert.
    const std::string alike = "\xED\x40", raw = "\x85\x40";
    const std::string deck = DeckBytes({"Deck " + alike, "2", "12",
                                        "q" + alike, "a" + raw, "x" + alike + "|y" + raw,
                                        "q2", "a2", "n2"});
    ShowWindow();
    LoadDeck("bytes.dat", deck);
    Click("Susumeru");
    Click("Miru");
    Click("Button2");
    messages.answers.push_back(Answer::Yes);
    Trigger("Change1");
    ASSERT_EQ(LastBoxCaption(), Sj("変 更"));
    saveDialog.replies.push_back(scratch.File("saved.dat"));
    Click("Hozon");
    EXPECT_EQ(scratch.Read("saved.dat"), deck);

    // Typing into the answer converts that line only. Change showed the card
    // anew, the answer hidden: it is shown first, as a person would.
    Click("Miru");
    QPlainTextEdit* memo2 = Memo("Memo2");
    ASSERT_TRUE(memo2->isVisible());
    memo2->setFocus();
    QTextCursor endOfAnswer(memo2->document()->firstBlock());
    endOfAnswer.movePosition(QTextCursor::EndOfBlock);
    memo2->setTextCursor(endOfAnswer);
    QTest::keyClick(memo2, Qt::Key_Z);
    messages.answers.push_back(Answer::Yes);
    Trigger("Change1");
    EXPECT_EQ(Window().Form().Deck.Get(3), "q" + alike);
    EXPECT_EQ(Window().Form().Deck.Get(4), "a" + raw + "z");
    EXPECT_EQ(Window().Form().Deck.Get(5), "x" + alike + "|y" + raw);
}

TEST_F(MainWindowEvents, EnterOnAButtonIsLeftToTheKeyboardRules) {
    StartAtCardOne();
    for (QPushButton* b : Window().findChildren<QPushButton*>()) {
        EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
    }
    // Qt alone would click a default button on Enter; the window's keyboard
    // rules decide instead, and without them Enter does nothing.
    QPushButton* susumeru = Find<QPushButton>("Susumeru");
    susumeru->setFocus();
    ASSERT_TRUE(susumeru->isDefault());
    QTest::keyClick(susumeru, Qt::Key_Return);
    QTest::keyClick(susumeru, Qt::Key_Enter);
    EXPECT_EQ(Window().Form().CardIndex, 3);
    QTest::keyClick(Find("Miru"), Qt::Key_Return);
    EXPECT_FALSE(Memo("Memo2")->isVisible());
    // Space is a button's own key.
    QTest::keyClick(Find("Miru"), Qt::Key_Space);
    EXPECT_TRUE(Memo("Memo2")->isVisible());
}

TEST_F(MainWindowEvents, TheDefaultFrameFollowsTheFocus) {
    StartAtCardOne();
    QPushButton* susumeru = Find<QPushButton>("Susumeru");
    QPushButton* miru = Find<QPushButton>("Miru");
    Memo("Memo1")->setFocus();
    EXPECT_TRUE(susumeru->isDefault()) << "no button has the focus";
    miru->setFocus();
    EXPECT_TRUE(miru->isDefault());
    EXPECT_FALSE(susumeru->isDefault());
    Find<QComboBox>("ComboBox1")->setFocus();
    EXPECT_TRUE(susumeru->isDefault());
    EXPECT_FALSE(miru->isDefault());
}

TEST_F(MainWindowEvents, ResizingOrMaximisingMovesNothing) {
    ShowWindow();
    std::map<QWidget*, QRect> before;
    for (QWidget* w : Window().centralWidget()->findChildren<QWidget*>()) before[w] = w->geometry();
    ASSERT_GT(before.size(), 20u);
    for (QSize size : {QSize(900, 700), QSize(200, 150)}) {
        Window().resize(size);
        QApplication::processEvents();
        for (const auto& [w, rect] : before) {
            EXPECT_EQ(w->geometry(), rect) << w->objectName().toStdString();
        }
    }
    Window().showMaximized();
    QApplication::processEvents();
    for (const auto& [w, rect] : before) EXPECT_EQ(w->geometry(), rect) << w->objectName().toStdString();
}

TEST_F(MainWindowEvents, EveryWayOfClosingEndsTheProgramWithoutAQuestion) {
    const std::vector<std::pair<const char*, std::function<void(MainWindowEvents&)>>> routes = {
        {"BitBtn1", [](MainWindowEvents& t) { t.Click("BitBtn1"); }},
        {"Exit1", [](MainWindowEvents& t) { t.Trigger("Exit1"); }},
        {"title bar", [](MainWindowEvents& t) { t.Window().close(); }},
    };
    for (const auto& [route, close] : routes) {
        SCOPED_TRACE(route);
        Build();
        messages.boxes.clear();
        StartAtCardOne();
        Trigger("K4");  // an unsaved change
        MakeAboutBox();
        Trigger("K7");
        ASSERT_TRUE(about->isVisible());
        EXPECT_EQ(RunUntilQuit([&, close = close] { close(*this); }), 0);
        EXPECT_FALSE(Window().isVisible());
        EXPECT_FALSE(about->isVisible());
        EXPECT_TRUE(messages.boxes.empty());
        DropAboutBox();
    }
}

TEST_F(MainWindowEvents, TicksGoOnWhileAnErrorBoxIsOpenButOpenNoSecondBox) {
    // The header promises four cards; the file holds one: the second Next
    // fails, and its error box stays open for a while.
    ShowWindow();
    LoadDeck("short.dat", DeckBytes({"Short", "4", "12", "q", "a", "n"}));
    Click("Susumeru");
    Find<QComboBox>("ComboBox1")->setEditText("1");
    Window().Timer1()->setInterval(1);
    bool tickedInBox = false;
    messages.onError = [&] {
        study::TForm1& f = Window().Form();
        ASSERT_EQ(f.CardIndex, 6);
        // Auto-advance on: every tick steps, through the missing cards (whose
        // errors are held back) and round to the title position and card 1.
        f.N2Click();
        f.AutoSeconds = -1;  // every tick sets it from the seconds box
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.AutoSeconds != -1 && f.CardIndex != 6; }, 3000));
        tickedInBox = f.AutoSeconds != -1;
        messages.onError = nullptr;
        Window().Form().N3Click();
    };
    Click("Susumeru");
    EXPECT_TRUE(tickedInBox) << "no tick ran while the error box was open";
    EXPECT_EQ(messages.deepestError, 1) << "an error box opened over another";
    EXPECT_EQ(messages.Errors().size(), 1u) << "the failing ticks in the box showed nothing";
}

TEST_F(MainWindowEvents, TheTimerTicksEverySecondFromCreation) {
    ASSERT_TRUE(Window().Timer1()->isActive());
    Find<QComboBox>("ComboBox1")->setEditText("7");
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window().Form().AutoSeconds == 7; }, 3000));
    EXPECT_LE(t.elapsed(), 1700);
}

TEST_F(MainWindowEvents, AFailureInFormCreateIsShownAndTheWindowGoesOn) {
    scratch.Write("user.txt", "only one line\r\n");
    Build();
    ASSERT_EQ(messages.Errors().size(), 1u);
    EXPECT_EQ(Caption("Memo1"), "Memo1") << "the design text";
    EXPECT_TRUE(Find("BitBtn2")->isEnabled());
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("☆Tavrin"));
    // Load makes it usable.
    ShowWindow();
    LoadDeck("five.dat", FiveCards());
    Click("Susumeru");
    EXPECT_EQ(Caption("Memo1"), "apple\r\n");
}

TEST_F(MainWindowEvents, UserTxtGivesCaptionAndGreeting) {
    scratch.Write("user.txt", Sj("私の単語帳\r\n4104\r\nようこそ\r\n"));
    Build();
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_EQ(Window().windowTitle(), QStringLiteral("私の単語帳"));
    EXPECT_EQ(Caption("Memo1"), Sj("ようこそ"));
    EXPECT_FALSE(Find("BitBtn2")->isEnabled());
}

// --- Hints ---

class MainWindowHints : public MainWindowEvents {
protected:
    void SetUp() override {
        MainWindowEvents::SetUp();
        ShowWindow();
        QTest::mouseMove(Window().centralWidget(), QPoint(300, 150));  // on a panel
        QTest::qWait(50);
    }
    void Hover(const char* name) {
        QWidget* w = Find(name);
        QTest::mouseMove(w, w->rect().center());
    }
    static bool Showing(const char* hint) {
        return QToolTip::isVisible() && QToolTip::text() == QString::fromUtf8(hint);
    }
};

TEST_F(MainWindowHints, AHintShowsAfterTheRestAndGoesAfterItsTime) {
    QElapsedTimer t;
    t.start();
    Hover("Miru");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Showing("正解を見ますか。"); }, 3000));
    EXPECT_GE(t.elapsed(), 495);
    // 500 ms to show, then 2500 ms on view (Qt's tooltip timer is a coarse
    // one, which may fire up to 5 % early).
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QToolTip::isVisible(); }, 5000));
    EXPECT_GE(t.elapsed(), 500 + 2375);
}

TEST_F(MainWindowHints, MovingStraightOnShowsTheNextHintSoon) {
    Hover("Miru");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Showing("正解を見ますか。"); }, 3000));
    QElapsedTimer t;
    t.start();
    Hover("Button6");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Showing("英和・和英の切替えをします。"); }, 3000));
    EXPECT_LT(t.elapsed(), 480) << "the short pause, not the 500 ms one";
    // Leaving for a control without a hint takes the hint away.
    Hover("Button1");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QToolTip::isVisible(); }, 1000));
}

TEST_F(MainWindowHints, ADisabledControlShowsNoHint) {
    ASSERT_FALSE(Find("Susumeru")->isEnabled());
    Hover("Susumeru");
    QTest::qWait(900);
    EXPECT_FALSE(QToolTip::isVisible());
    // Not through Qt's own tooltip event either.
    QWidget* susumeru = Find("Susumeru");
    QHelpEvent help(QEvent::ToolTip, susumeru->rect().center(),
                    susumeru->mapToGlobal(susumeru->rect().center()));
    QApplication::sendEvent(susumeru, &help);
    QTest::qWait(50);
    EXPECT_FALSE(QToolTip::isVisible());
    // Enabled, it shows its hint.
    LoadDeck("five.dat", FiveCards());
    Hover("Miru");
    Hover("Susumeru");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Showing("次へ進みます。"); }, 3000));
}

// A command whose card display hides the box that has the focus leaves the
// focus on Susumeru, not on Yomikomi (the next Tab stop), whose Enter would
// reload the deck and drop the unsaved changes.
TEST_F(MainWindowEvents, ACommandThatHidesTheFocusedBoxLeavesTheFocusOnSusumeru) {
    struct Command {
        const char* item;
        bool confirmed;
    };
    const Command commands[] = {{"Change1", true}, {"Add1", true}, {"Modoru", false}, {"K5", false}};
    for (const Command& c : commands) {
        // A confirmation is a window of its own: the box is hidden while
        // that window, not the main one, is active.
        for (bool otherWindowActive : {false, true}) {
            SCOPED_TRACE(std::string(c.item) + (otherWindowActive ? ", another window active" : ""));
            Build();
            StartAtCardOne();
            Click("Miru");  // box 2 shown, hidden again by the next card display
            Memo("Memo2")->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), Memo("Memo2"));
            QWidget other;
            if (otherWindowActive) {
                other.show();
                other.activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
            }
            if (c.confirmed) messages.answers.push_back(study::Answer::Yes);
            Trigger(c.item);
            other.hide();
            Window().activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
            EXPECT_FALSE(Memo("Memo2")->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), Find("Susumeru"));
        }
    }
}

// Where Susumeru is disabled, the next enabled button after it takes it.
TEST_F(MainWindowEvents, AFocusedControlThatIsDisabledPassesTheFocusToTheStudyButtons) {
    StartAtCardOne();
    Find("Sakujo")->setFocus();
    Find("Susumeru")->setEnabled(false);
    Find("Button2")->setEnabled(false);
    Find("Sakujo")->setEnabled(false);
    EXPECT_EQ(QApplication::focusWidget(), Find("Miru"))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
}

}  // namespace
}  // namespace test
