// Ticks that arrive while a command waits for the user: the file dialogs,
// the Retry box and the font dialog run a nested event loop in which Timer1
// goes on, and with auto-advance on every tick may step the card (or fail
// and open the error box). The command that waits must finish as if nothing
// had happened meanwhile: Load shows the new deck's title position, Save
// writes the deck, the font goes to the box it was chosen for.
#include <QAction>
#include <QComboBox>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands.h"
#include "deck/card_text.h"
#include "hardening_support.h"
#include "keys_support.h"
#include "study/controls.h"
#include "study/font.h"
#include "study/form1.h"
#include "ui/detail/memo_box.h"
#include "ui/main_window.h"
#include "program/program.h"
#include "ui/qt_dialogs.h"
#include "support/sjis.h"

namespace test {
namespace {

using test::Cp932DeckBytes;
using test::TempFolder;
using test::Sj;
using test::Started;

// Every tick steps: the seconds box says 1.
class TicksWhileWaiting : public ::testing::Test {
protected:
    void SetUp() override {
        first = folder.Write("first.dat", Cp932DeckBytes({"First", "3", "12", "a1", "b1", "", "a2", "b2", "", "a3", "b3", ""}));
        second = folder.Write("second.dat", Cp932DeckBytes({"Second", "2", "12", "x1", "y1", "", "x2", "y2", ""}));
        // The header promises four cards and the file holds one: a step
        // past it fails.
        shortDeck = folder.Write("short.dat", Cp932DeckBytes({"Short", "4", "12", "q", "a", ""}));
        ui::QtMessageBoxes::SetNextAnswer([this](const ui::MessageBoxRequest& r) {
            boxes.push_back(r);
            if (r.icon == QMessageBox::Critical) {
                TicksNow(ticksInErrorBox);
                return QMessageBox::Ok;
            }
            if (r.buttons & QMessageBox::Yes) {
                if (inQuestion) inQuestion();
                return questionAnswer;
            }
            TicksNow(ticksInRetry);
            return QMessageBox::Retry;
        });
        ui::QtFileDialog::SetNextAnswer([this](const ui::FileDialogRequest&) {
            TicksNow(ticksInDialog);
            std::optional<std::string> p = paths.front();
            paths.erase(paths.begin());
            return p;
        });
        s = std::make_unique<Started>(folder.Path());
        OnlyExplicitTicks(Window());
        static_cast<QComboBox*>(s->Control("ComboBox1"))->setEditText(QStringLiteral("1"));
    }
    void TearDown() override {
        s.reset();
        ui::QtMessageBoxes::SetNextAnswer(nullptr);
        ui::QtFileDialog::SetNextAnswer(nullptr);
        ui::QtFontDialog::SetNextAnswer(nullptr);
    }

    ui::MainWindow& Window() const { return s->Window(); }
    study::TForm1& Form() const { return Window().Form(); }
    void Click(const char* name) { QTest::mouseClick(s->Control(name), Qt::LeftButton); }
    void TicksNow(int n) {
        for (int i = 0; i < n; ++i) Tick(Window());
    }
    void Load(const std::string& path) {
        paths.push_back(path);
        Click("Yomikomi");
    }
    // Loads `path`, then turns auto-advance on.
    void LoadAndRun(const std::string& path) {
        Load(path);
        Click("BitBtn2");
        ASSERT_EQ(Form().AutoOn, 1);
    }
    std::vector<QString> Errors() const {
        std::vector<QString> texts;
        for (const auto& b : boxes) {
            if (b.icon == QMessageBox::Critical) texts.push_back(b.text);
        }
        return texts;
    }

    TempFolder folder;
    std::string first, second, shortDeck;
    std::vector<std::optional<std::string>> paths;
    std::vector<ui::MessageBoxRequest> boxes;
    int ticksInDialog = 0;
    int ticksInRetry = 0;
    int ticksInErrorBox = 0;
    std::function<void()> inQuestion;  // runs in each Yes / No question, answered so:
    QMessageBox::StandardButton questionAnswer = QMessageBox::Yes;
    std::unique_ptr<Started> s;
};

TEST_F(TicksWhileWaiting, LoadShowsTheNewDecksTitlePositionWhateverTheTicksDid) {
    LoadAndRun(first);
    ticksInDialog = 2;  // card 1, card 2 of the old deck meanwhile
    Load(second);
    EXPECT_EQ(s->TextOf("Panel4"), QStringLiteral("Second"));
    EXPECT_EQ(s->TextOf("Memo1"), QStringLiteral("Second"));
    EXPECT_EQ(s->TextOf("Label4"), QStringLiteral("第 0 問"));
    EXPECT_EQ(Form().CardIndex, 0);
    EXPECT_EQ(Form().Deck.Get(0), "Second");
    // Auto-advance goes on, on the new deck.
    ticksInDialog = 0;
    TicksNow(1);
    EXPECT_EQ(s->TextOf("Memo1"), QStringLiteral("x1"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TicksWhileWaiting, ATickThatFailsInTheOpenDialogDoesNotStopTheLoad) {
    LoadAndRun(shortDeck);
    // Card 1, then a step to card 2, which the file does not hold.
    ticksInDialog = 2;
    Load(first);
    EXPECT_EQ(Errors(), std::vector<QString>{QStringLiteral("ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (6)")});
    EXPECT_EQ(s->TextOf("Panel4"), QStringLiteral("First"));
    EXPECT_EQ(s->TextOf("Memo1"), QStringLiteral("First"));
    EXPECT_EQ(Form().Deck.Count(), 12);
}

// A tick that fails opens the error box; auto-advance goes on while it is
// open, and a tick that fails meanwhile shows no second box over the first.
TEST_F(TicksWhileWaiting, TicksGoOnWhileAnErrorBoxIsOpenWithoutASecondBox) {
    LoadAndRun(shortDeck);
    TicksNow(1);
    ASSERT_EQ(s->TextOf("Memo1"), QStringLiteral("q"));
    // In the box of card 2's failure: cards 3 and 4 fail too (held back),
    // then the title position and card 1 are shown.
    ticksInErrorBox = 4;
    TicksNow(1);  // to card 2, which the file does not hold
    EXPECT_EQ(Errors(), std::vector<QString>{QStringLiteral("ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (6)")});
    EXPECT_EQ(Form().CardIndex, 3) << "the ticks in the box stepped on";
    EXPECT_EQ(s->TextOf("Memo1"), QStringLiteral("q"));
    EXPECT_EQ(Form().AutoTicks, 0);
    ticksInErrorBox = 0;
    TicksNow(1);  // to card 2 again: fails in a box of its own
    EXPECT_EQ(Errors().size(), 2u);
    EXPECT_EQ(Form().CardIndex, 6);
}

TEST_F(TicksWhileWaiting, TheRetryBoxAndTheSecondDialogWaitForTheirAnswer) {
    LoadAndRun(first);
    ticksInDialog = 1;
    ticksInRetry = 1;
    paths.push_back(folder.File("missing.dat"));
    Load(second);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, RetryBoxText(folder.File("missing.dat")));
    EXPECT_EQ(s->TextOf("Memo1"), QStringLiteral("Second"));
    EXPECT_EQ(Form().CardIndex, 0);
}

TEST_F(TicksWhileWaiting, SaveWritesTheDeckAndShowsItsPath) {
    LoadAndRun(first);
    ticksInDialog = 3;
    paths.push_back(folder.File("saved.dat"));
    Click("Hozon");
    EXPECT_EQ(ReadBytes(folder.File("saved.dat")), ReadBytes(first));
    EXPECT_EQ(Form().DeckFileName, folder.File("saved.dat"));
    EXPECT_TRUE(Window().windowTitle().endsWith(QString::fromStdString(" - " + folder.File("saved.dat"))));
    EXPECT_EQ(s->TextOf("Memo1"), QStringLiteral("a3")) << "the ticks stepped three cards";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(TicksWhileWaiting, TheChosenFontGoesToItsBox) {
    LoadAndRun(first);
    const study::FontSpec box1Before =
        dynamic_cast<ui::MemoBox*>(s->Control("Memo1"))->BoxFont();
    study::FontSpec chosen = app::DefaultDialogFont();
    chosen.height = 30;
    chosen.color = 0x0000FF;
    ui::QtFontDialog::SetNextAnswer([&](const study::FontSpec&) {
        TicksNow(2);
        return std::optional<study::FontSpec>(chosen);
    });
    Window().MainMenu1()->findChild<QAction*>(QStringLiteral("K11"))->trigger();
    EXPECT_EQ(dynamic_cast<ui::MemoBox*>(s->Control("Memo2"))->BoxFont(), chosen);
    EXPECT_EQ(dynamic_cast<ui::MemoBox*>(s->Control("Memo1"))->BoxFont(), box1Before);
    EXPECT_EQ(s->TextOf("Memo1"), QStringLiteral("a2"));
}


// Add and Change on a card too long to read its boxes at once ask first and
// read the boxes after, yet store the card the question named: a tick that
// shows the next card while the question waits finds the boxes read first.
TEST_F(TicksWhileWaiting, AddAndChangeOnALongCardStoreTheBoxesTheQuestionNamed) {
    std::string question;
    for (int i = 0; question.size() < 400000; ++i) {
        question += "日本語のテスト word" + std::to_string(i) + ' ';
    }
    const std::string longDeck =
        folder.Write("long.dat", Cp932DeckBytes({"Long", "2", "12", question, "answer", "note", "q2", "a2", "n2"}));
    for (const char* item : {"Change1", "Add1"}) {
        SCOPED_TRACE(item);
        Load(longDeck);
        if (Form().AutoOn != 1) Click("BitBtn2");
        TicksNow(1);  // card 1
        ASSERT_EQ(Form().CardIndex, 3);
        std::vector<std::string> asked;
        inQuestion = [&] {
            EXPECT_FALSE(dynamic_cast<ui::MemoBox*>(s->Control("Memo1"))->LinesRead())
                << "the question waited for the box's lines";
            for (const char* memo : {"Memo1", "Memo2", "Memo3"}) {
                asked.push_back(deck::JoinBox(ui::BoxControl(dynamic_cast<ui::MemoBox*>(s->Control(memo)))));
            }
            TicksNow(1);  // card 2
            EXPECT_EQ(s->TextOf("Memo1"), QStringLiteral("q2"));
        };
        Window().MainMenu1()->findChild<QAction*>(QString::fromLatin1(item))->trigger();
        inQuestion = nullptr;
        ASSERT_EQ(asked.size(), 3u);
        EXPECT_GT(asked[0].size(), Sj(question).size()) << "the question's lines did not wrap";
        EXPECT_EQ(Form().CardIndex, 3);
        for (int j = 0; j < 3; ++j) EXPECT_TRUE(Form().Deck.Get(3 + j) == asked[static_cast<std::size_t>(j)]) << "line " << 3 + j;
        const std::string next = std::string(item) == "Add1" ? Sj(question) : "q2";
        EXPECT_TRUE(Form().Deck.Get(6) == next);
    }

    // Answered No, the deck stays as it was, and the fields the question
    // took are let go unread (the window goes at the end of the test with
    // nothing left to read).
    Load(longDeck);
    TicksNow(1);
    const std::vector<std::string> before = Form().Deck.Lines();
    questionAnswer = QMessageBox::No;
    Window().MainMenu1()->findChild<QAction*>(QStringLiteral("Change1"))->trigger();
    EXPECT_TRUE(Form().Deck.Lines() == before);
    EXPECT_FALSE(dynamic_cast<ui::MemoBox*>(s->Control("Memo1"))->LinesRead());
}

}  // namespace
}  // namespace test
