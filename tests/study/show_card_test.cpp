// The card display: counters, visibility by display mode, and the boxes'
// content from the deck, including the partial result of a failing read.
#include <gtest/gtest.h>

#include <functional>

#include "deck/errors.h"
#include "study_fixture.h"

namespace test {
namespace {

using study::ModeAll;
using study::ModeQuestion;
using study::ModeQuestionNote;

// Twelve lines, so three cards after the three header lines. The count of 2 leaves "cat" as the
// one completed card, and its lines start at index 9, behind the last unlearned card at 6. The
// first explanation holds a stored |, which the boxes show as a line break.
Lines ExampleDeck() {
    return {"Unit 1", "2", "20", "apple", Sj("りんご"), "a fruit|red or green",
            "book", Sj("本"), "", "cat", Sj("猫"), "learned before"};
}

// The count is passed as text and need not match the five cards: 18 lines in all, cards at indexes
// 3, 6, 9, 12 and 15. Cases use this to give counts that are padded, negative, too large or not
// numeric.
Lines FiveCards(const std::string& count) {
    return MakeDeck(count, {{"q1", "a1", "e1"}, {"q2", "a2", "e2"}, {"q3", "a3", "e3"},
                            {"q4", "a4", "e4"}, {"q5", "a5", "e5"}});
}

// One row of the table below. The fields up to mode are the state that ShowCard finds, and expect
// is compared after it. A cardIndex of 0 stands on the header lines, and card k starts at 3 x k.
struct ShowCase {
    std::string name = {};
    Lines deck = {};
    int cardIndex = 0;
    std::string questionNoText = {};
    int mode = 0;
    Expect expect = {};
    // Runs before ShowCard, to set what ShowCard must leave alone.
    std::function<void(Study&)> before = [](Study&) {};
};

// Sets the form's fields directly instead of calling Study::Load, since Load runs ShowCard itself
// and would leave its own captions and visibility behind. Here the single ShowCard call has to
// produce what the case expects.
void RunShowCase(const ShowCase& c) {
    SCOPED_TRACE(c.name);
    Study s;
    s.Start();
    s.form.Deck.Clear();
    for (const auto& l : c.deck) s.form.Deck.Add(l);
    s.form.CardIndex = c.cardIndex;
    s.form.QuestionNoText = c.questionNoText;
    s.form.DisplayMode = c.mode;
    // The path and the caption "other" are set even for decks without an unlearned card. Cases
    // that expect an empty name or kBaseCaption then prove that ShowCard reset them, and the
    // example deck proves that it otherwise leaves the caption alone.
    s.form.DeckFileName = kDeckPath;
    s.ctl.Form1.SetCaption("other");
    // Runs last in the setup, so a case can override anything set above, such as QuestionNo or a
    // control's state.
    c.before(s);
    s.form.ShowCard();
    Check(s, c.expect);
    // Start does not enable Susumeru, so this shows that ShowCard did, also for a deck without
    // cards.
    EXPECT_TRUE(s.ctl.Susumeru.Enabled());
}

// Leaves a visibility pattern that a case can recognise afterwards: if Memo2 is still hidden,
// ShowCard did not touch it.
void HideBox2(Study& s) { s.ctl.Memo2.SetVisible(false); }

TEST(ShowCard, CountersVisibilityAndBoxes) {
    // The completed number is lines / 3 - count - 1, where the 1 stands for the header. With the
    // count at 2147483647 and six lines that is 2 - 2147483647 - 1 = -2147483646. With -2147483648
    // the subtraction passes the 32-bit range and wraps, which gives -2147483647. The nmon label
    // shows the stored count text, so " 3" keeps its space there but counts as 3 in the
    // arithmetic. A count of zero or less, or one that is no number, expects empty boxes.
    const ShowCase cases[] = {
        {.name = "fresh start",
         .deck = {"", "0", ""},
         .expect = {.label4 = Sj("第  問"), .nmon = Sj("未修 0"), .kmon = Sj("完了 0"),
                    .zmon = Sj("総数 0"), .memo1 = Lines{}, .memo2 = Lines{}, .memo3 = Lines{},
                    .visible = std::array{true, false, true}, .caption = kBaseCaption,
                    .deckFileName = ""},
         .before = HideBox2},
        {.name = "three unlearned of five",
         .deck = FiveCards("3"),
         .cardIndex = 3,
         .questionNoText = "1",
         .mode = ModeAll,
         .expect = {.nmon = Sj("未修 3"), .kmon = Sj("完了 2"), .zmon = Sj("総数 5"),
                    .deckFileName = kDeckPath}},
        {.name = "example deck at card 1, question only",
         .deck = ExampleDeck(),
         .cardIndex = 3,
         .questionNoText = "1",
         .mode = ModeQuestion,
         .expect = {.label4 = Sj("第 1 問"), .nmon = Sj("未修 2"), .kmon = Sj("完了 1"),
                    .zmon = Sj("総数 3"), .memo1 = Lines{"apple"}, .memo2 = Lines{Sj("りんご")},
                    .memo3 = Lines{"a fruit", "red or green"},
                    .visible = std::array{true, false, false}, .miru = true, .button2 = true,
                    .caption = "other"}},
        {.name = "count with a leading space is shown as stored",
         .deck = FiveCards(" 3"),
         .cardIndex = 3,
         .questionNoText = "1",
         .mode = ModeAll,
         .expect = {.nmon = Sj("未修  3"), .kmon = Sj("完了 2")}},
        // Completed: 18 lines div 3, less 7, less 1.
        {.name = "count larger than the deck",
         .deck = FiveCards("7"),
         .cardIndex = 15,
         .questionNoText = "5",
         .mode = ModeAll,
         .expect = {.nmon = Sj("未修 7"), .kmon = Sj("完了 -2"), .zmon = Sj("総数 5"),
                    .memo1 = Lines{"q5"}}},
        {.name = "title position shows the header lines",
         .deck = ExampleDeck(),
         .questionNoText = "0",
         .mode = ModeAll,
         .expect = {.label4 = Sj("第 0 問"), .memo1 = Lines{"Unit 1"}, .memo2 = Lines{"2"},
                    .memo3 = Lines{"20"}, .visible = std::array{true, true, true},
                    .miru = false, .button2 = false}},
        {.name = "a stored | breaks the box line",
         .deck = MakeDeck("1", {{"A|B", "", "|"}}),
         .cardIndex = 3,
         .mode = ModeAll,
         .expect = {.memo1 = Lines{"A", "B"}, .memo2 = Lines{""}, .memo3 = Lines{"", ""}}},
        {.name = "question and explanation",
         .deck = ExampleDeck(),
         .cardIndex = 3,
         .mode = ModeQuestionNote,
         .expect = {.visible = std::array{true, false, true}, .miru = true, .button2 = false}},
        {.name = "a mode not in the table changes no visibility",
         .deck = ExampleDeck(),
         .cardIndex = 3,
         .mode = 7,
         .expect = {.memo1 = Lines{"apple"}, .visible = std::array{true, false, true},
                    .miru = false, .button2 = true},
         .before = [](Study& s) { HideBox2(s); s.ctl.Miru.SetEnabled(false); }},
        {.name = "negative count: no unlearned card",
         .deck = FiveCards("-2"),
         .cardIndex = 3,
         .mode = ModeQuestion,
         .expect = {.nmon = Sj("未修 -2"), .kmon = Sj("完了 7"), .memo1 = Lines{},
                    .memo2 = Lines{}, .memo3 = Lines{}, .caption = kBaseCaption,
                    .deckFileName = ""}},
        {.name = "count that is no number",
         .deck = FiveCards("abc"),
         .cardIndex = 3,
         .mode = ModeAll,
         .expect = {.nmon = Sj("未修 abc"), .kmon = Sj("完了 5"), .memo1 = Lines{},
                    .deckFileName = ""}},
        {.name = "the label shows the number text, not the number",
         .deck = ExampleDeck(),
         .questionNoText = "x",
         .expect = {.label4 = Sj("第 x 問")},
         .before = [](Study& s) { s.form.QuestionNo = 5; }},
        {.name = "largest count: 32-bit arithmetic wraps",
         .deck = MakeDeck("2147483647", {{"q", "a", "e"}}),
         .mode = ModeAll,
         .expect = {.kmon = Sj("完了 -2147483646"), .memo1 = Lines{"Unit 1"}}},
        {.name = "smallest count: 32-bit arithmetic wraps",
         .deck = MakeDeck("-2147483648", {{"q", "a", "e"}}),
         .mode = ModeAll,
         .expect = {.kmon = Sj("完了 -2147483647"), .memo1 = Lines{}}},
    };
    for (const auto& c : cases) RunShowCase(c);
}

TEST(ShowCard, SetsTheCountAndTheLastCardFromHeaderLine2) {
    Study s;
    s.Load(FiveCards(" 3x"));
    EXPECT_EQ(s.form.UnlearnedCount, 3);
    EXPECT_EQ(s.form.LastCardIndex, 9);
    // Only the count line changes. CardIndex is still 0 from Load, so ShowCard can read the header
    // lines and no read fails despite the huge count. The product 6442450941 less 2^32 is
    // 2147483645.
    s.form.Deck.Put(1, "2147483647");
    s.form.ShowCard();
    EXPECT_EQ(s.form.LastCardIndex, 2147483645) << "3 x 2147483647 in 32 bits";
}

// A failing read ends ShowCard; what it wrote before stays written.
TEST(ShowCard, AMissingCardLineKeepsWhatWasWrittenBefore) {
    Study s;
    // The count of 7 puts the last unlearned card at index 21, so a sixth Next goes on to 18
    // instead of returning to the title. The deck has 18 lines, with 17 as the last index, so the
    // read there fails.
    s.Load(FiveCards("7"));
    s.Do(Times(5, Cmd::Next));
    ASSERT_EQ(Study::Shown(s.ctl.Memo1), Lines{"q5"});
    // Known texts in the two boxes, and a disabled Susumeru, make it visible which steps ShowCard
    // reached before the read failed.
    s.ctl.Memo2.SetText("a5");
    s.ctl.Memo3.SetText("e5");
    s.ctl.Susumeru.SetEnabled(false);

    // FAIL is reached if nothing is thrown, so a call that returns normally does not pass
    // unnoticed.
    try {
        s.form.SusumeruClick();
        FAIL() << "card 6 does not exist";
    } catch (const deck::EListError& e) {
        EXPECT_EQ(e.Index(), 18);
    }
    EXPECT_EQ(s.ctl.Label4.Caption(), Sj("第 6 問"));
    EXPECT_EQ(s.ctl.nmon.Caption(), Sj("未修 7"));
    EXPECT_EQ(s.ctl.kmon.Caption(), Sj("完了 -2"));
    EXPECT_TRUE(s.ctl.Susumeru.Enabled());
    EXPECT_EQ(s.ctl.Memo1.Text(), "") << "emptied before the read";
    EXPECT_EQ(s.ctl.Memo2.Text(), "a5");
    EXPECT_EQ(s.ctl.Memo3.Text(), "e5");
    // The position and the number had moved on before ShowCard ran, and the exception does not
    // roll them back: the form stays at a card that the deck does not have.
    EXPECT_EQ(s.form.CardIndex, 18);
    EXPECT_EQ(s.form.QuestionNo, 6);
    EXPECT_EQ(s.ctl.Focused(), "Miru") << "loaded focus; the failed Next moved none";
}

TEST(ShowCard, ADeckOfOneLineFailsAfterTheNumberLabel) {
    Study s;
    s.Start();
    s.form.Deck.Clear();
    s.form.Deck.Add("title");
    s.form.QuestionNoText = "3";
    try {
        s.form.ShowCard();
        FAIL() << "line 1 does not exist";
    } catch (const deck::EListError& e) {
        EXPECT_EQ(e.Index(), 1);
    }
    EXPECT_EQ(s.ctl.Label4.Caption(), Sj("第 3 問"));
    // Neither Start nor this test writes nmon, so this is the caption it began with.
    EXPECT_EQ(s.ctl.nmon.Caption(), "000");
    EXPECT_FALSE(s.ctl.Susumeru.Enabled());
}

TEST(ShowCard, TheBoxLineLimitShowsInTheDisplayedField) {
    Study s;
    // Longer than deck::kMaxLineRead, so that a full line and a cut one can be told apart.
    const std::string longField(5000, 'z');
    s.Load(MakeDeck("1", {{longField, "a", "e"}}));
    s.form.SusumeruClick();
    // The box displays the whole field; the limit applies when a line is read back through Line,
    // as the next check shows.
    EXPECT_EQ(Study::Shown(s.ctl.Memo1), Lines{longField});
    EXPECT_EQ(s.ctl.Memo1.Line(0).size(), deck::kMaxLineRead);
}

}  // namespace
}  // namespace test
