// Japanese typed through an input method, as fcitx and ibus type it: pre-edit
// events while the reading is composed, then a commit. The text lands in the
// focused box, passes the program's keyboard dispatch untouched, and Add and
// Change store it in code page 932 ("?" for what the code page cannot hold).
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QDeadlineTimer>
#include <QTimer>
#include <QTimerEvent>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "desktop_support.h"
#include "fake_input_method.h"
#include "keys_support.h"
#include "support/files.h"
#include "support/sjis.h"
#include "ui/about_box.h"
#include "ui/main_window.h"
#include "ui/detail/memo_box.h"
#include "ui/text_bridge.h"

namespace test {
namespace {

using test::FocusOn;
using test::SampleDeck;
using test::TempFolder;
using test::Script;
using test::Started;
using test::Type;
using test::Sj;

// Counts the input-method events that reach a widget after the
// application's event filters.
class ImeSpy : public QObject {
public:
    explicit ImeSpy(QWidget* w) : w_(w) { w_->installEventFilter(this); }
    ~ImeSpy() override { w_->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == w_ && event->type() == QEvent::InputMethod) ++events;
        return false;
    }
    int events = 0;

private:
    QWidget* w_;
};

class InputMethodTest : public ::testing::Test {
protected:
    void SetUp() override {
        started = std::make_unique<Started>(folder.Path());
        script.paths.push_back(SampleDeck(folder));
        Button("Yomikomi")->click();
        ASSERT_EQ(Deck().Count(), 12);
    }
    void TearDown() override { started.reset(); }

    QAbstractButton* Button(const char* name) const {
        return qobject_cast<QAbstractButton*>(started->Control(name));
    }
    QPlainTextEdit* Memo(const char* name) const {
        return qobject_cast<QPlainTextEdit*>(started->Control(name));
    }
    const deck::TStringList& Deck() const { return started->Window().Form().Deck; }
    // One tick of Timer1, as its timer event brings it.
    void Tick() const {
        QTimer* timer = started->Window().Timer1();
        QTimerEvent tick(timer->timerId());
        QCoreApplication::sendEvent(timer, &tick);
    }
    std::string Line(int i) const { return Deck().Get(i); }

    // The text of a box as shown (without the break that ends a card's).
    QString Shown(const char* name) const { return started->TextOf(name); }

    // Edit (Ctrl+E): the boxes emptied, the focus in box 1.
    void Edit() {
        Type(Qt::Key_E, Qt::ControlModifier);
        ASSERT_EQ(InputTarget(), Memo("Memo1"));
        ASSERT_TRUE(Memo("Memo1")->toPlainText().isEmpty());
    }
    // Ctrl+A or Ctrl+C, the question answered Yes.
    void Confirm(Qt::Key key) {
        script.answers.push_back(QMessageBox::Yes);
        Type(key, Qt::ControlModifier);
        ASSERT_TRUE(script.answers.empty()) << "no question was asked";
    }
    // Yes to the warning about characters the code page cannot hold, then
    // to the command's own question.
    void ConfirmLoss(Qt::Key key) {
        script.answers.push_back(QMessageBox::Yes);
        Confirm(key);
    }

    TempFolder folder;
    Script script;
    std::unique_ptr<Started> started;
};

TEST_F(InputMethodTest, TheBoxesTakeInputMethods) {
    std::vector<QWidget*> targets = {Memo("Memo1"), Memo("Memo2"), Memo("Memo3")};
    targets.push_back(
        started->program->AboutBox().findChild<QPlainTextEdit*>(QStringLiteral("Memo1")));
    for (QWidget* w : targets) {
        ASSERT_NE(w, nullptr);
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_TRUE(w->testAttribute(Qt::WA_InputMethodEnabled));
        EXPECT_TRUE(w->inputMethodQuery(Qt::ImEnabled).toBool());
    }
}

// The seconds box is read as a number in Latin digits ("２", what an input
// method in Japanese mode types for 2, is no period): the input method is
// asked for Latin digits there and is handed none of the box's keys, so 2
// typed with it on is "2". What is typed is read as it is.
TEST_F(InputMethodTest, TheSecondsBoxTakesLatinDigitsFromTheKeysAsTyped) {
    FakeInputMethod* ime = FakeInputMethod::Active();
    ASSERT_NE(ime, nullptr) << "the test's input method is not the application's";
    auto* combo = qobject_cast<QComboBox*>(started->Control("ComboBox1"));
    ASSERT_NE(combo, nullptr);

    FocusOn(Memo("Memo1"));
    EXPECT_TRUE(ime->TakesKeys()) << "the boxes' keys go to the input method";
    FocusOn(combo);
    EXPECT_FALSE(ime->TakesKeys()) << "the seconds box's keys go to the input method";
    const int hints = ime->Hints();
    EXPECT_TRUE(hints & Qt::ImhDigitsOnly) << std::hex << hints;
    EXPECT_TRUE(hints & Qt::ImhPreferLatin) << std::hex << hints;

    combo->lineEdit()->selectAll();
    Type(Qt::Key_1);
    Type(Qt::Key_2);
    EXPECT_EQ(started->TextOf("ComboBox1"), QStringLiteral("12"));
    Tick();
    EXPECT_EQ(started->Window().Form().AutoSeconds, 12);
    combo->setEditText(QStringLiteral("２"));
    Tick();
    EXPECT_EQ(started->Window().Form().AutoSeconds, 0) << "a full-width digit is read as it is";
}

void WaitForDelivery(const FakeInputMethod& ime);

// A reading still being composed in a box when the program rewrites the box
// (the next card shown by auto-advance, Edit, Load) is ended and dropped
// first: neither the input method's own commit after its reset nor the keys
// that convert and commit it afterwards put anything into the text that
// replaced it.
TEST_F(InputMethodTest, AReadingOpenWhileTheProgramRewritesTheBoxGoesNowhere) {
    FakeInputMethod* ime = FakeInputMethod::Active();
    ASSERT_NE(ime, nullptr) << "the test's input method is not the application's";
    const std::string deckPath = SampleDeck(folder);
    struct Case {
        const char* what;
        const char* box;  // where the reading is typed
        std::function<void()> rewrite;
        QString shown;  // box 1 afterwards
    };
    const Case cases[] = {
        {"the next card shown by auto-advance", "Memo1",
         [this] {
             auto* combo = qobject_cast<QComboBox*>(started->Control("ComboBox1"));
             combo->setEditText(QStringLiteral("1"));
             started->Window().Form().AutoOn = 1;
             Tick();
         },
         QStringLiteral("book")},
        {"Edit", "Memo1", [] { Type(Qt::Key_E, Qt::ControlModifier); }, QString()},
        // Edit moves the focus to box 1, where the commit then arrives.
        {"Edit from box 2", "Memo2", [] { Type(Qt::Key_E, Qt::ControlModifier); }, QString()},
        {"Load", "Memo1",
         [this, &deckPath] {
             script.paths.push_back(deckPath);
             Button("Yomikomi")->click();
         },
         QString()},
    };
    const char* const boxes[] = {"Memo1", "Memo2", "Memo3"};
    auto texts = [&] {
        std::vector<QString> all;
        for (const char* name : boxes) all.push_back(Memo(name)->toPlainText());
        return all;
    };
    for (const auto onReset : {FakeInputMethod::OnReset::Forget, FakeInputMethod::OnReset::CommitLater})
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(onReset == FakeInputMethod::OnReset::Forget ? "forgotten on reset" : "committed after reset");
        ime->SetOnReset(onReset);
        script.paths.push_back(deckPath);
        Button("Yomikomi")->click();
        Button("Susumeru")->click();  // card 1: apple / りんご
        Button("Miru")->click();      // box 2 shown
        QPlainTextEdit* memo = Memo(c.box);
        FocusOn(memo);
        memo->moveCursor(QTextCursor::End);
        ime->Type(QStringLiteral("さかないぬ"));
        ASSERT_EQ(memo->textCursor().block().layout()->preeditAreaText(), QStringLiteral("さかないぬ"));

        c.rewrite();
        if (!c.shown.isNull()) {
            EXPECT_EQ(Shown("Memo1"), c.shown);
        }
        const std::vector<QString> rewritten = texts();
        EXPECT_TRUE(ime->Reading().isEmpty()) << "the input method still holds the reading";
        EXPECT_TRUE(memo->textCursor().block().layout()->preeditAreaText().isEmpty());
        WaitForDelivery(*ime);

        ime->ConvertAndCommit(QStringLiteral("魚犬"));
        EXPECT_EQ(texts(), rewritten);
        // What is typed next goes in as ever.
        FocusOn(Memo("Memo1"));
        ime->Type(QStringLiteral("さかな"));
        ime->ConvertAndCommit(QStringLiteral("魚"));
        EXPECT_TRUE(Memo("Memo1")->toPlainText().contains(QStringLiteral("魚")))
            << Memo("Memo1")->toPlainText().toStdString();
    }
    ime->SetOnReset(FakeInputMethod::OnReset::Forget);
}

// The input method's commit that a reset brings, delivered.
void WaitForDelivery(const FakeInputMethod& ime) {
    QDeadlineTimer deadline(10000);
    while (ime.Delivering() && !deadline.hasExpired()) QCoreApplication::processEvents();
    ASSERT_FALSE(ime.Delivering()) << "the input method's commit did not come";
}

// Change after the step of auto-advance stores the card shown, nothing of the
// reading that was open in box 1 when it came.
TEST_F(InputMethodTest, ChangeAfterAStepStoresNoReadingOfTheCardBefore) {
    FakeInputMethod* ime = FakeInputMethod::Active();
    ASSERT_NE(ime, nullptr) << "the test's input method is not the application's";
    Button("Susumeru")->click();  // card 1: apple
    auto* combo = qobject_cast<QComboBox*>(started->Control("ComboBox1"));
    combo->setEditText(QStringLiteral("1"));
    started->Window().Form().AutoOn = 1;
    FocusOn(Memo("Memo1"));
    ime->SetOnReset(FakeInputMethod::OnReset::CommitLater);
    ime->Type(QStringLiteral("さかないぬ"));
    Tick();
    ASSERT_EQ(Shown("Memo1"), QStringLiteral("book"));
    WaitForDelivery(*ime);
    ime->SetOnReset(FakeInputMethod::OnReset::Forget);
    ime->ConvertAndCommit(QStringLiteral("魚犬"));
    Confirm(Qt::Key_C);
    EXPECT_EQ(Line(6), "book");
    EXPECT_EQ(Line(7), Sj("本"));
    EXPECT_EQ(Line(3), "apple");
}

TEST_F(InputMethodTest, CompositionShowsNothingInTheTextUntilTheCommitWhichTheDispatchLeavesAlone) {
    Edit();
    QPlainTextEdit* memo = Memo("Memo1");
    ImeSpy spy(memo);
    Compose(QStringLiteral("り"), 1);
    Compose(QStringLiteral("りん"), 2);
    EXPECT_TRUE(memo->toPlainText().isEmpty()) << "the reading is not text yet";
    EXPECT_EQ(memo->document()->firstBlock().layout()->preeditAreaText(), QStringLiteral("りん"))
        << "the reading is shown in the box";
    Commit(QStringLiteral("りんご"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("りんご"));
    EXPECT_EQ(spy.events, 3) << "every input-method event reaches the box";
    EXPECT_EQ(InputTarget(), memo);
}

TEST_F(InputMethodTest, AddStoresTheCommittedJapaneseInCodePage932) {
    // Boxes 2 and 3 shown, so that Tab reaches them.
    Button("Miru")->click();
    Button("Button2")->click();
    Edit();
    TypeThroughInputMethod(QStringLiteral("りんご"));
    Type(Qt::Key_Tab);
    ASSERT_EQ(InputTarget(), Memo("Memo2"));
    TypeThroughInputMethod(QStringLiteral("りんご"), QStringLiteral("林檎"));
    Type(Qt::Key_Tab);
    ASSERT_EQ(InputTarget(), Memo("Memo3"));
    TypeThroughInputMethod(QStringLiteral("くだもの"), QStringLiteral("果物"));

    Confirm(Qt::Key_A);
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_TRUE(script.boxes[0].text.startsWith(QStringLiteral("りんご"))) << "the question shows box 1";
    ASSERT_EQ(Deck().Count(), 15);
    EXPECT_EQ(Line(3), Sj("りんご"));
    EXPECT_EQ(Line(4), Sj("林檎"));
    EXPECT_EQ(Line(5), Sj("果物"));
    EXPECT_EQ(Line(6), "apple") << "the new card goes in front";
    EXPECT_EQ(Line(1), "3");
}

TEST_F(InputMethodTest, ChangeStoresTextCommittedIntoAShownCard) {
    Button("Susumeru")->click();  // card 1: apple / りんご / a fruit|red or green
    Button("Miru")->click();      // box 2 shown
    QPlainTextEdit* memo1 = Memo("Memo1");
    ASSERT_EQ(Shown("Memo1"), QStringLiteral("apple"));

    // Box 1: its text selected, then replaced by the conversion.
    FocusOn(memo1);
    memo1->selectAll();
    TypeThroughInputMethod(QStringLiteral("りんご"), QStringLiteral("林檎"));
    EXPECT_EQ(memo1->toPlainText(), QStringLiteral("林檎"));
    // Box 2: added at the end of its text.
    QPlainTextEdit* memo2 = Memo("Memo2");
    FocusOn(memo2);
    memo2->moveCursor(QTextCursor::Start);
    memo2->moveCursor(QTextCursor::EndOfBlock);
    TypeThroughInputMethod(QStringLiteral("（くだもの）"));

    Confirm(Qt::Key_C);
    ASSERT_EQ(Deck().Count(), 12);
    EXPECT_EQ(Line(3), Sj("林檎"));
    EXPECT_EQ(Line(4), Sj("りんご（くだもの）"));
    EXPECT_EQ(Line(5), "a fruit|red or green") << "box 3 as it was";
}

// Characters the code page cannot hold are named in a warning before Add
// stores anything: going on makes each one "?" (a surrogate pair being one
// character, also one whose second half lies where raw bytes are carried:
// U+1F480 is D83D DC80); going back leaves the deck and the boxes as they
// were. What the code page holds asks nothing.
TEST_F(InputMethodTest, WhatCodePage932CannotHoldIsNamedThenStoredAsQuestionMarks) {
    struct Case {
        const char* typed;  // UTF-8
        std::string stored;
        const char* named;  // the warning's characters, each once
    };
    const Case cases[] = {
        {"é", "?", "é (U+00E9)"},
        {"café", "caf?", "é (U+00E9)"},
        {"😀", "?", "😀 (U+1F600)"},
        {"💀", "?", "💀 (U+1F480)"},
        {"a💀b😀c💀", "a?b?c?", "💀 (U+1F480)  😀 (U+1F600)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const int before = Deck().Count();
        Edit();
        TypeThroughInputMethod(QString::fromUtf8(c.typed));
        EXPECT_EQ(Memo("Memo1")->toPlainText(), QString::fromUtf8(c.typed));

        // No: back to the boxes, nothing stored.
        script.boxes.clear();
        script.answers.push_back(QMessageBox::No);
        Type(Qt::Key_A, Qt::ControlModifier);
        ASSERT_EQ(script.boxes.size(), 1u) << "only the warning";
        EXPECT_EQ(script.boxes[0].icon, QMessageBox::Warning);
        EXPECT_EQ(script.boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(script.boxes[0].defaultButton, QMessageBox::No);
        EXPECT_TRUE(script.boxes[0].text.contains(QString::fromUtf8(c.named))) << script.boxes[0].text.toStdString();
        EXPECT_EQ(Deck().Count(), before);
        EXPECT_EQ(Memo("Memo1")->toPlainText(), QString::fromUtf8(c.typed));

        // Yes, then Add's own question: stored with "?".
        script.answers.push_back(QMessageBox::Yes);
        Confirm(Qt::Key_A);
        EXPECT_EQ(Line(3), c.stored);
        EXPECT_EQ(Shown("Memo1"), ui::FromCp932(c.stored)) << "the card as shown";
    }
}

TEST_F(InputMethodTest, WhatCodePage932HoldsAsksNoMoreThanAddsQuestion) {
    for (const char* typed : {"①ｱ〒", "～－￥", "漢字"}) {
        SCOPED_TRACE(typed);
        Edit();
        TypeThroughInputMethod(QString::fromUtf8(typed));
        script.boxes.clear();
        Confirm(Qt::Key_A);
        EXPECT_EQ(script.boxes.size(), 1u) << "only Add's question";
        EXPECT_EQ(Line(3), Sj(typed));
    }
}

TEST_F(InputMethodTest, SurrogatePairsSurviveOddCaretsAndWrapping) {
    Edit();
    QPlainTextEdit* memo = Memo("Memo1");
    // A caret inside a pair and one past the end, as a careless input method
    // may send them.
    Compose(QStringLiteral("😀💀"), 1);
    Compose(QStringLiteral("😀💀"), 9);
    Commit(QStringLiteral("😀💀"));
    // Enough pairs to wrap over several lines of the box.
    QString many;
    for (int i = 0; i < 60; ++i) many += QStringLiteral("💀");
    Commit(many);
    auto* box = dynamic_cast<ui::MemoBox*>(memo);
    ASSERT_NE(box, nullptr);
    ASSERT_GT(box->LineCount(), 1) << "the text did not wrap";
    // Backspace takes a whole pair.
    Type(Qt::Key_Backspace);
    EXPECT_EQ(memo->toPlainText().size(), 2 * 61);

    ConfirmLoss(Qt::Key_A);
    std::string field = Line(3);
    EXPECT_NE(field.find('|'), std::string::npos) << "stored line by line as shown";
    std::erase(field, '|');
    EXPECT_EQ(field, std::string(61, '?')) << "no pair was cut between two lines";
}

// Add while a reading is still being composed (a shortcut typed before the
// input method committed it): the reading is shown in the box but is no
// text of it, and the lines read from the box hold the text only, each
// character once, none cut in half, and no empty line where the reading
// alone wrapped.
TEST_F(InputMethodTest, AReadingStillBeingComposedIsNotStored) {
    auto repeated = [](const QString& unit, int times) {
        QString s;
        for (int i = 0; i < times; ++i) s += unit;
        return s;
    };
    QString kana;
    for (int i = 0; i < 45; ++i) kana += QChar(u'あ' + i % 20);
    struct Case {
        const char* what;
        QString text;
        QTextCursor::MoveOperation caret;
        QString reading;
        bool beyondCodePage;  // Add warns first
    };
    const Case cases[] = {
        {"a reading at the start", kana, QTextCursor::Start, QStringLiteral("ごりらごりら"), false},
        {"a reading that wraps on its own", kana, QTextCursor::End, repeated(QStringLiteral("か"), 25), false},
        {"a one-unit reading before pairs", repeated(QStringLiteral("💀"), 60), QTextCursor::Start,
         QStringLiteral("あ"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Edit();
        Commit(c.text);
        auto* box = dynamic_cast<ui::MemoBox*>(Memo("Memo1"));
        ASSERT_NE(box, nullptr);
        ASSERT_GT(box->LineCount(), 1) << "the text did not wrap";
        Memo("Memo1")->moveCursor(c.caret);
        Compose(c.reading, static_cast<int>(c.reading.size()));
        if (c.beyondCodePage) {
            ConfirmLoss(Qt::Key_A);
        } else {
            Confirm(Qt::Key_A);
        }

        const std::string field = Line(3);
        std::string joined;
        std::size_t from = 0;
        for (;;) {
            const std::size_t bar = field.find('|', from);
            const std::string piece = field.substr(from, bar == std::string::npos ? bar : bar - from);
            EXPECT_FALSE(piece.empty()) << "an empty line in " << field;
            joined += piece;
            if (bar == std::string::npos) break;
            from = bar + 1;
        }
        EXPECT_EQ(joined, ui::ToCp932(c.text));
    }
}

// A UTF-8 deck in the real window: its text shown as it is, the window's own
// texts with it, anything typed stored in UTF-8 without a warning, every
// line not edited saved byte for byte; a code-page-932 deck loaded next
// brings code page 932 back.
TEST_F(InputMethodTest, AUtf8DeckShowsAndStoresAnyCharacter) {
    const std::string utf8 = "\xEF\xBB\xBF英単語 😀\r\n1\r\n16\r\n𠮷野家\r\ncafé\r\nポ|x\r\n";
    const std::string path = folder.Write("utf8.dat", utf8);
    script.paths.push_back(path);
    Button("Yomikomi")->click();
    ASSERT_EQ(Deck().Count(), 6);
    // The mark stays in the title line, an invisible U+FEFF there.
    EXPECT_EQ(started->TextOf("Panel4"), QChar(0xFEFF) + QString::fromUtf8("英単語 😀"));
    Button("Susumeru")->click();
    Button("Miru")->click();
    Button("Button2")->click();
    EXPECT_EQ(Shown("Memo1"), QString::fromUtf8("𠮷野家"));
    EXPECT_EQ(Shown("Memo2"), QString::fromUtf8("café"));
    EXPECT_EQ(Shown("Memo3"), QString::fromUtf8("ポ\nx")) << "every bar separates";
    EXPECT_EQ(started->TextOf("Label4"), QString::fromUtf8("第 1 問"));

    Edit();
    TypeThroughInputMethod(QString::fromUtf8("😀 é"));
    script.boxes.clear();
    Confirm(Qt::Key_A);
    ASSERT_EQ(script.boxes.size(), 1u) << "no warning: UTF-8 holds every character";
    EXPECT_TRUE(script.boxes[0].text.startsWith(QString::fromUtf8("😀 é"))) << script.boxes[0].text.toStdString();
    EXPECT_EQ(Line(3), "😀 é");
    EXPECT_EQ(Line(1), "2");

    script.paths.push_back(path);
    Type(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(test::ReadBytes(path),
              "\xEF\xBB\xBF英単語 😀\r\n2\r\n16\r\n😀 é\r\n\r\n\r\n𠮷野家\r\ncafé\r\nポ|x\r\n");

    script.paths.push_back(SampleDeck(folder));
    Button("Yomikomi")->click();
    Button("Susumeru")->click();
    EXPECT_EQ(Shown("Memo1"), QStringLiteral("apple"));
    EXPECT_EQ(started->TextOf("Label4"), QString::fromUtf8("第 1 問"));
    Edit();
    TypeThroughInputMethod(QString::fromUtf8("é"));
    script.answers.push_back(QMessageBox::No);
    Type(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(script.boxes.back().icon, QMessageBox::Warning) << "code page 932 again";
}

}  // namespace
}  // namespace test
