// Memorised, the side swap, Edit, Add and Change.
#include <gtest/gtest.h>

#include <optional>

#include "deck/errors.h"
#include "study_fixture.h"

namespace test {
namespace {

using study::Answer;

std::array<std::string, 3> Card(int k) {
    const std::string n = std::to_string(k);
    return {"q" + n, "a" + n, "e" + n};
}

// Header count `count`, then cards 1..n.
Lines Deck(const std::string& count, int n) {
    std::vector<std::array<std::string, 3>> cards;
    for (int k = 1; k <= n; ++k) cards.push_back(Card(k));
    return MakeDeck(count, cards);
}

// Header count `count`, then the cards in the order given.
Lines DeckOf(const std::string& count, std::initializer_list<int> order) {
    std::vector<std::array<std::string, 3>> cards;
    // The order lists memorised cards too; the first `count` of them are the unlearned ones.
    // DeckOf("3", {1, 3, 4, 5, 2}) has 1, 3 and 4 unlearned.
    for (int k : order) cards.push_back(Card(k));
    return MakeDeck(count, cards);
}

// The pair is the text and the caption of the box, the form in which AskedList holds one question.
std::pair<std::string, std::string> MoveAsked(const std::string& question) {
    return {question + Sj(" を末尾に移動します。"), Sj("移動")};
}

TEST(Memorised, MovesTheCardBehindAllAndLowersTheCount) {
    const Scenario cases[] = {
        {.name = "card 2 of four unlearned: the next card slides into its place",
         .deck = Deck("4", 5),
         .commands = {Cmd::Next, Cmd::Next, Cmd::Memorised},
         .answers = {Answer::Yes},
         .expect = {.deck = DeckOf("3", {1, 3, 4, 5, 2}), .label4 = Sj("第 2 問"),
                    .nmon = Sj("未修 3"), .kmon = Sj("完了 2"), .memo1 = Lines{"q3"},
                    .focus = "Susumeru", .cardIndex = 6, .questionNo = 2,
                    .asked = AskedList{MoveAsked("q2")}}},
        {.name = "the last unlearned card but one: back to card 1",
         .deck = Deck("4", 5),
         .commands = {Cmd::Next, Cmd::Next, Cmd::Next, Cmd::Memorised},
         .answers = {Answer::Yes},
         .expect = {.deck = DeckOf("3", {1, 2, 4, 5, 3}), .label4 = Sj("第 1 問"),
                    .memo1 = Lines{"q1"}, .cardIndex = 3, .questionNo = 1}},
        {.name = "the last unlearned card: back to card 1",
         .deck = Deck("4", 5),
         .commands = Then({Times(4, Cmd::Next), {Cmd::Memorised}}),
         .answers = {Answer::Yes},
         .expect = {.deck = DeckOf("3", {1, 2, 3, 5, 4}), .memo1 = Lines{"q1"},
                    .cardIndex = 3, .questionNo = 1}},
        {.name = "the only unlearned card: no unlearned card left",
         .deck = Deck("1", 2),
         .commands = {Cmd::Next, Cmd::Memorised},
         .answers = {Answer::Yes},
         .expect = {.deck = DeckOf("0", {2, 1}), .nmon = Sj("未修 0"), .memo1 = Lines{},
                    .memo2 = Lines{}, .memo3 = Lines{}, .caption = kBaseCaption,
                    .deckFileName = ""}},
        {.name = "the stored question with its | is the question asked",
         .deck = MakeDeck("1", {{"A|B", "a", "e"}}),
         .commands = {Cmd::Next, Cmd::Memorised},
         .answers = {Answer::Yes},
         .expect = {.asked = AskedList{MoveAsked("A|B")}}},
        {.name = "No: nothing moves, the card display runs",
         .deck = Deck("4", 5),
         .commands = {Cmd::Next, Cmd::Next, Cmd::ShowAnswer, Cmd::Memorised},
         .answers = {Answer::No},
         .expect = {.deck = Deck("4", 5), .memo1 = Lines{"q2"},
                    .visible = std::array{true, false, false}, .focus = "Susumeru",
                    .cardIndex = 6}},
        {.name = "Cancel is No",
         .deck = Deck("4", 5),
         .commands = {Cmd::Next, Cmd::Memorised},
         .answers = {Answer::Cancel},
         .expect = {.deck = Deck("4", 5), .nmon = Sj("未修 4"), .focus = "Susumeru"}},
        {.name = "title position: no question",
         .deck = Deck("4", 5),
         .commands = {Cmd::Memorised},
         .expect = {.deck = Deck("4", 5), .focus = "Susumeru", .asked = AskedList{}}},
        {.name = "end screen: no question",
         .deck = Deck("2", 3),
         .commands = {Cmd::Next, Cmd::Next, Cmd::Next, Cmd::Memorised},
         .expect = {.deck = Deck("2", 3), .memo1 = Lines{Sj("終了")}, .focus = "Susumeru",
                    .asked = AskedList{}}},
        // The position holds no unlearned card: no question, no change.
        {.name = "first question of a deck without unlearned cards",
         .deck = Deck("0", 2),
         .commands = {Cmd::First, Cmd::Memorised},
         .expect = {.deck = Deck("0", 2), .nmon = Sj("未修 0"), .focus = "Susumeru",
                    .cardIndex = 3, .asked = AskedList{}}},
        {.name = "a memorised card from a random step, random order then ended by Edit",
         .deck = Deck("2", 3),
         .commands = {Cmd::Random, Cmd::Next, Cmd::Edit, Cmd::Memorised},
         .draws = {3},
         .expect = {.deck = Deck("2", 3), .focus = "Susumeru", .cardIndex = 9,
                    .sakujo = true, .asked = AskedList{}}},
        {.name = "a position between cards, reached by Back after a random step",
         .deck = Lines{"T", "1", "12", "x", "y"},
         .commands = {Cmd::Random, Cmd::Next, Cmd::Back, Cmd::Memorised},
         .draws = {5},
         .expect = {.deck = Lines{"T", "1", "12", "x", "y"}, .memo1 = Lines{"12"},
                    .memo2 = Lines{"x"}, .cardIndex = 2, .asked = AskedList{}}},
        {.name = "an unlearned card from a random step is memorised as usual",
         .deck = Deck("2", 3),
         .commands = {Cmd::Random, Cmd::Next, Cmd::Edit, Cmd::Memorised},
         .answers = {Answer::Yes},
         .draws = {2},
         .expect = {.deck = DeckOf("1", {1, 3, 2}), .nmon = Sj("未修 1"),
                    .asked = AskedList{MoveAsked("q2")}}},
    };
    for (const auto& c : cases) RunScenario(c);
}

TEST(Memorised, LooseLinesAfterTheLastCardStayLast) {
    Study s;
    Lines deck = Deck("2", 2);
    deck.push_back("x");  // one line of an incomplete card
    s.Load(deck);
    s.messages.answers = {Answer::Yes};
    s.Do({Cmd::Next, Cmd::Memorised});
    Lines expected = DeckOf("1", {2, 1});
    expected.push_back("x");
    EXPECT_EQ(s.Lines(), expected);

    // Two loose lines and the last complete card: the card is already behind the others, so the
    // order stays and only the count changes, from 2 to 1.
    deck = Deck("2", 2);
    deck.push_back("x");
    deck.push_back("y");
    s.Load(deck);
    s.messages.answers = {Answer::Yes};
    s.Do({Cmd::Next, Cmd::Next, Cmd::Memorised});
    expected = DeckOf("1", {1, 2});
    expected.push_back("x");
    expected.push_back("y");
    EXPECT_EQ(s.Lines(), expected);
    EXPECT_EQ(Study::Shown(s.ctl.Memo1), Lines{"q1"});
}

// Header line 2 counts more cards than the deck holds: the card at the
// position has lines missing.
TEST(Memorised, AnIncompleteCardFailsAtItsFirstMissingLine) {
    Study s;
    Lines deck = Deck("2", 1);
    deck.push_back("x");
    deck.push_back("y");
    s.Load(deck);
    s.form.SusumeruClick();
    // The step fails while it shows the card but leaves the position on card 2, which the next
    // command relies on.
    EXPECT_THROW(s.form.SusumeruClick(), deck::EListError);  // card 2 is x, y and nothing
    s.messages.answers = {Answer::Yes};
    try {
        s.form.SakujoClick();
        FAIL() << "line 8 does not exist";
    } catch (const deck::EListError& e) {
        EXPECT_EQ(e.Index(), 8);
    }
    // The missing line has to be found before the deck is altered; removing x and y first would
    // lose half a card.
    EXPECT_EQ(s.Lines(), deck) << "nothing moved, the count unchanged";
}

TEST(Memorised, APositionPastTheDeckFailsOnTheQuestion) {
    Study s;
    s.Load(Deck("7", 5));
    s.Do(Times(5, Cmd::Next));
    EXPECT_THROW(s.form.SusumeruClick(), deck::EListError);
    EXPECT_THROW(s.form.SakujoClick(), deck::EListError);
    EXPECT_TRUE(s.messages.boxes.empty());
    EXPECT_EQ(s.Lines(), Deck("7", 5));
}

// The swap goes by the lines present, not by the count: the first two lines of each group of three
// after the header change places and the third stays. Two leftover lines are still a question and
// an answer, so x, y becomes y, x; a single one has no partner. The header is left out even when
// the title is shown.
TEST(Swap, ExchangesQuestionAndAnswerInEveryCard) {
    const Scenario cases[] = {
        {.name = "every card, unlearned and memorised; the header stays",
         .deck = Deck("2", 3),
         .commands = {Cmd::Next, Cmd::Swap},
         .expect = {.deck = MakeDeck("2", {{"a1", "q1", "e1"}, {"a2", "q2", "e2"},
                                           {"a3", "q3", "e3"}}),
                    .memo1 = Lines{"a1"}, .memo2 = Lines{"q1"}, .focus = "Susumeru",
                    .cardIndex = 3}},
        {.name = "twice restores the deck",
         .deck = Deck("2", 3),
         .commands = {Cmd::Next, Cmd::Swap, Cmd::Swap},
         .expect = {.deck = Deck("2", 3), .memo1 = Lines{"q1"}}},
        {.name = "at the title position",
         .deck = Deck("2", 1),
         .commands = {Cmd::Swap},
         .expect = {.deck = MakeDeck("2", {{"a1", "q1", "e1"}}), .memo1 = Lines{"Unit 1"},
                    .cardIndex = 0}},
        {.name = "an incomplete card of two lines is swapped",
         .deck = Lines{"T", "1", "12", "q1", "a1", "e1", "x", "y"},
         .commands = {Cmd::Swap},
         .expect = {.deck = Lines{"T", "1", "12", "a1", "q1", "e1", "y", "x"}}},
        {.name = "a single loose line is left alone",
         .deck = Lines{"T", "1", "12", "q1", "a1", "e1", "x"},
         .commands = {Cmd::Swap},
         .expect = {.deck = Lines{"T", "1", "12", "a1", "q1", "e1", "x"}}},
        {.name = "a header without cards",
         .deck = Lines{"T", "0", "12"},
         .commands = {Cmd::Swap},
         .expect = {.deck = Lines{"T", "0", "12"}, .focus = "Susumeru"}},
    };
    for (const auto& c : cases) RunScenario(c);
}

TEST(Swap, ADeckWithoutLinesOnlyMovesTheFocus) {
    Study s;
    s.Start();
    // Clearing the deck by hand gives zero lines, fewer than even a header. The counter keeps the
    // caption it had before, which shows that the display was not run again.
    s.form.Deck.Clear();
    s.ctl.Susumeru.SetEnabled(true);
    s.form.Button6Click();
    EXPECT_EQ(s.form.Deck.Count(), 0);
    EXPECT_EQ(s.ctl.nmon.Caption(), "000") << "no card display";
    EXPECT_EQ(s.ctl.Focused(), "Susumeru");
}

TEST(Edit, EmptiesTheBoxesForANewCard) {
    Study s;
    s.Load(Deck("2", 3));
    // Brings the form into a state that Edit has to undo: the note view, random order on and the
    // timer running. The next two lines plant values of their own, so that the resets can be seen.
    s.Do({Cmd::Next, Cmd::ShowNote, Cmd::Random, Cmd::TimerButton});
    s.form.AutoTicks = 3;
    s.form.QuestionNoText = "stale";
    s.form.K3Click();
    EXPECT_EQ(s.form.AutoOn, 0);
    EXPECT_EQ(s.form.AutoTicks, 0);
    EXPECT_EQ(s.ctl.BitBtn2.Caption(), "TimerStart");
    EXPECT_EQ(s.form.RandomOrder, 0);
    EXPECT_TRUE(s.ctl.Sakujo.Enabled());
    EXPECT_EQ(s.form.QuestionNoText, "1");
    EXPECT_FALSE(s.ctl.N4.Checked());
    EXPECT_EQ(s.form.DisplayMode, study::ModeAll);
    for (const study::PlainBox* b : {&s.ctl.Memo1, &s.ctl.Memo2, &s.ctl.Memo3})
        EXPECT_EQ(b->Text(), "");
    EXPECT_EQ(s.ctl.Focused(), "Memo1");
    // The mode is already ModeAll here, yet the boxes keep the visibility that ShowNote gave them.
    EXPECT_FALSE(s.ctl.Memo2.Visible()) << "no card display: a hidden box stays hidden";
    EXPECT_TRUE(s.ctl.Memo3.Visible());
    // Edit empties the boxes but does not move, so Change would now write to card 1 and Add would
    // put a new card before it.
    EXPECT_EQ(s.form.CardIndex, 3);
    EXPECT_EQ(s.ctl.Label4.Caption(), Sj("第 1 問"));
}

// Add and Change: a deck, commands, what the user types, the answer, and
// what follows.
struct EditCase {
    std::string name = {};
    Lines deck = {};
    std::vector<Cmd> before = {};
    // Without a value the boxes keep what the commands in `before` left there; three empty Lines
    // instead stand for boxes the user has emptied.
    std::optional<std::array<Lines, 3>> typed = {};
    Cmd command = Cmd::Add;
    Answer answer = Answer::No;
    Expect expect = {};
};

void RunEditCase(const EditCase& c) {
    SCOPED_TRACE(c.name);
    Study s;
    s.Load(c.deck);
    s.Do(c.before);
    if (c.typed) {
        // Typing comes after `before`, because a step refills the boxes and Edit empties them,
        // which would wipe it.
        Study::Type(s.ctl.Memo1, (*c.typed)[0]);
        Study::Type(s.ctl.Memo2, (*c.typed)[1]);
        Study::Type(s.ctl.Memo3, (*c.typed)[2]);
    }
    s.messages.answers = {c.answer};
    Run(s.form, c.command);
    Check(s, c.expect);
}

TEST(AddAndChange, WriteWhatTheBoxesHold) {
    const auto addAsked = [](const std::string& t) {
        return std::pair{t + Sj(" を追加します。"), Sj("追 加")};
    };
    const auto changeAsked = [](const std::string& t) {
        return std::pair{t + Sj(" を変更します。"), Sj("変 更")};
    };
    const EditCase cases[] = {
        {.name = "Add to a deck without unlearned cards",
         .deck = Deck("0", 1),
         .before = {Cmd::Edit},
         .typed = std::array<Lines, 3>{Lines{"new"}, Lines{Sj("新")}, Lines{"note"}},
         .command = Cmd::Add,
         .answer = Answer::Yes,
         .expect = {.deck = MakeDeck("1", {{"new", Sj("新"), "note"}, Card(1)}),
                    .label4 = Sj("第 0 問"), .nmon = Sj("未修 1"), .memo1 = Lines{"new"},
                    .memo2 = Lines{Sj("新")}, .cardIndex = 3, .questionNo = 0,
                    .asked = AskedList{addAsked("new")}}},
        {.name = "Add puts the new card first and keeps the number shown",
         .deck = Deck("2", 3),
         .before = {Cmd::Next, Cmd::Next, Cmd::Edit},
         .typed = std::array<Lines, 3>{Lines{"a", "b"}, Lines{}, Lines{}},
         .command = Cmd::Add,
         .answer = Answer::Yes,
         .expect = {.deck = MakeDeck("3", {{"a|b", "", ""}, Card(1), Card(2), Card(3)}),
                    .label4 = Sj("第 2 問"), .nmon = Sj("未修 3"), .memo1 = Lines{"a", "b"},
                    .memo2 = Lines{""}, .cardIndex = 3, .questionNo = 2,
                    .asked = AskedList{addAsked("a\r\nb")}}},
        {.name = "Add counts from the count the display read",
         .deck = Deck(" 2", 3),
         .command = Cmd::Add,
         .answer = Answer::Yes,
         .expect = {.deck = MakeDeck("3", {{"Unit 1", " 2", "12"}, Card(1), Card(2), Card(3)})}},
        {.name = "Add answered No",
         .deck = Deck("2", 3),
         .before = {Cmd::Edit},
         .typed = std::array<Lines, 3>{Lines{"x"}, Lines{"y"}, Lines{"z"}},
         .command = Cmd::Add,
         .answer = Answer::No,
         .expect = {.deck = Deck("2", 3), .memo1 = Lines{"x"}, .cardIndex = 0}},
        {.name = "Change the card shown",
         .deck = Deck("2", 3),
         .before = {Cmd::Next, Cmd::Next},
         .typed = std::array<Lines, 3>{Lines{"Q", "R"}, Lines{"A"}, Lines{""}},
         .command = Cmd::Change,
         .answer = Answer::Yes,
         .expect = {.deck = MakeDeck("2", {Card(1), {"Q|R", "A", ""}, Card(3)}),
                    .label4 = Sj("第 2 問"), .memo1 = Lines{"Q", "R"},
                    .visible = std::array{true, false, false}, .cardIndex = 6,
                    .asked = AskedList{changeAsked("Q\r\nR")}}},
        {.name = "Change at the title position rewrites the header",
         .deck = Deck("2", 3),
         .typed = std::array<Lines, 3>{Lines{"Unit 2"}, Lines{"3"}, Lines{"14"}},
         .command = Cmd::Change,
         .answer = Answer::Yes,
         .expect = {.deck = MakeDeck("3", {Card(1), Card(2), Card(3)}, "Unit 2", "14"),
                    .nmon = Sj("未修 3"), .memo1 = Lines{"Unit 2"}}},
        {.name = "Change on the end screen writes its text as the title",
         .deck = Deck("2", 3),
         .before = {Cmd::Next, Cmd::Next, Cmd::Next},
         .command = Cmd::Change,
         .answer = Answer::Yes,
         .expect = {.deck = MakeDeck("", {Card(1), Card(2), Card(3)}, Sj("終了"), ""),
                    .nmon = Sj("未修 "), .memo1 = Lines{}, .caption = kBaseCaption,
                    .asked = AskedList{changeAsked(Sj("終了"))}}},
        {.name = "Change answered Cancel",
         .deck = Deck("2", 3),
         .before = {Cmd::Next},
         .typed = std::array<Lines, 3>{Lines{"x"}, Lines{"y"}, Lines{"z"}},
         .command = Cmd::Change,
         .answer = Answer::Cancel,
         .expect = {.deck = Deck("2", 3), .memo1 = Lines{"x"}}},
    };
    for (const auto& c : cases) RunEditCase(c);
}

// A cleared deck has no line to write to, so both commands return before they ask.
TEST(AddAndChange, WithoutDeckLinesNothingIsAsked) {
    Study s;
    s.Start();
    s.form.Deck.Clear();
    s.form.Add1Click();
    s.form.Change1Click();
    EXPECT_TRUE(s.messages.boxes.empty());
    EXPECT_EQ(s.form.Deck.Count(), 0);
}

TEST(AddAndChange, AWrappedLineIsStoredWithABreakAtEachWrapPoint) {
    Study s;
    s.Load(Deck("1", 1));
    s.form.SusumeruClick();
    s.ctl.Memo1.SetWrapWidth(4);
    // The width counts a kana as two columns: "abcd" fills the first line, "ef" and "あ" make four
    // on the second, and "い" is left for the third. Change stores these wrap points as |, just
    // like breaks the user typed.
    s.ctl.Memo1.SetText(Sj("abcdefあい"));
    s.messages.answers = {Answer::Yes};
    s.form.Change1Click();
    EXPECT_EQ(s.form.Deck.Get(3), Sj("abcd|efあ|い"));
    EXPECT_EQ(Study::Shown(s.ctl.Memo1), (Lines{"abcd", Sj("efあ"), Sj("い")}));
    EXPECT_EQ(s.messages.boxes.at(0).text, Sj("abcdefあい を変更します。"))
        << "the question shows the whole text, without wrap points";
}

TEST(AddAndChange, ChangeOnAnIncompleteCardKeepsTheLinesWritten) {
    Study s;
    Lines deck = Deck("2", 1);
    deck.push_back("x");
    deck.push_back("y");
    s.Load(deck);
    s.form.SusumeruClick();
    EXPECT_THROW(s.form.SusumeruClick(), deck::EListError);
    Study::Type(s.ctl.Memo1, {"X"});
    Study::Type(s.ctl.Memo2, {"Y"});
    Study::Type(s.ctl.Memo3, {"Z"});
    s.messages.answers = {Answer::Yes};
    try {
        s.form.Change1Click();
        FAIL() << "line 8 does not exist";
    } catch (const deck::EListError& e) {
        EXPECT_EQ(e.Index(), 8);
    }
    Lines expected = Deck("2", 1);
    expected.push_back("X");
    expected.push_back("Y");
    EXPECT_EQ(s.Lines(), expected);
}

TEST(AddAndChange, AddOnADeckShorterThanTheHeaderFailsOnTheFirstInsert) {
    Study s;
    s.Start();
    s.form.Deck.Clear();
    s.form.Deck.Add("T");
    s.form.Deck.Add("0");
    s.messages.answers = {Answer::Yes};
    try {
        s.form.Add1Click();
        FAIL() << "line 3 cannot be inserted into two lines";
    } catch (const deck::EListError& e) {
        EXPECT_EQ(e.Index(), 3);
    }
    EXPECT_EQ(s.Lines(), (Lines{"T", "0"}));
}

// Characters typed that the code page cannot hold are named before either
// command asks its own question: No goes back to the boxes with nothing
// changed; Yes goes on to the command's question. Each character is named
// once, whichever boxes hold it.
TEST(AddAndChange, CharactersTheCodePageCannotHoldAreNamedFirst) {
    struct Case {
        const char* name;
        void (study::TForm1::*command)();
        Answer warning;
        // Tells whether the command went on: 1 is the warning alone, 2 the warning and the
        // command's own question.
        std::size_t boxesShown;
    };
    const Case cases[] = {
        {"Add, back to editing", &study::TForm1::Add1Click, Answer::No, 1},
        {"Add, closed", &study::TForm1::Add1Click, Answer::Cancel, 1},
        {"Add, going on", &study::TForm1::Add1Click, Answer::Yes, 2},
        {"Change, back to editing", &study::TForm1::Change1Click, Answer::No, 1},
        {"Change, going on", &study::TForm1::Change1Click, Answer::Yes, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Study s;
        s.Load(Deck("1", 1));
        s.form.SusumeruClick();
        // The box already holds the '?' that stands in for the lost character; SetCharactersLost
        // tells the form which one it was.
        Study::Type(s.ctl.Memo1, {"caf?"});
        s.ctl.Memo1.SetCharactersLost("é");
        // é is in both boxes and must be named once. The emoji lies beyond U+FFFF and has to come
        // out as one code point, not as two surrogates.
        s.ctl.Memo3.SetCharactersLost("😀é");
        const Lines before = s.Lines();
        // The second answer is used only when the warning is answered Yes; being No, it keeps the
        // deck unchanged in those rows too.
        s.messages.answers = {c.warning, Answer::No};
        (s.form.*c.command)();
        ASSERT_EQ(s.messages.boxes.size(), c.boxesShown);
        const auto& warning = s.messages.boxes[0];
        EXPECT_EQ(warning.caption, Sj("保存できない文字"));
        EXPECT_NE(warning.text.find("U+00E9 U+1F600"), std::string::npos) << warning.text;
        // The characters are filled into a pattern; a %s left over would mean that this did not
        // happen.
        EXPECT_EQ(warning.text.find("%s"), std::string::npos);
        if (c.boxesShown == 2) {
            EXPECT_EQ(s.messages.boxes[1].text.substr(0, 4), "caf?") << "the command's own question";
        }
        EXPECT_EQ(s.Lines(), before) << "the command's own question was answered No";
        EXPECT_EQ(Study::Shown(s.ctl.Memo1), (Lines{"caf?"}));
    }
}

TEST(AddAndChange, ABoxShownAnewHasLostNothing) {
    Study s;
    s.Load(Deck("2", 2));
    s.form.SusumeruClick();
    s.ctl.Memo2.SetCharactersLost("é");
    s.form.SusumeruClick();  // the next card replaces what was typed
    s.messages.answers = {Answer::No};
    s.form.Change1Click();
    // One box, with Change's own caption: showing a card has to clear the mark, or a warning about
    // a character no longer there would come first.
    ASSERT_EQ(s.messages.boxes.size(), 1u);
    EXPECT_EQ(s.messages.boxes[0].caption, Sj("変 更"));
}

}  // namespace
}  // namespace test
