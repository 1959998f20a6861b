// Next, Back, to the first question, random order, the display switch and
// the reveal commands.
#include <gtest/gtest.h>

#include "deck/errors.h"
#include "study_fixture.h"

namespace test {
namespace {

using study::Answer;

// Two unlearned cards and one memorised.
Lines ThreeCards() {
    return MakeDeck("2", {{"q1", "a1", "e1"}, {"q2", "a2", "e2"}, {"q3", "a3", "e3"}});
}
Lines OneCard() { return MakeDeck("1", {{"q1", "a1", "e1"}}); }

const std::string kEnd = Sj("終了");

TEST(Navigation, InFileOrder) {
    // The end screen writes the boxes and the number but leaves the rest of the window as it was.
    // That is why the third case reveals the answer first: Memo2 must still be visible afterwards,
    // and nmon must keep the caption of the last card display.
    const Scenario cases[] = {
        {.name = "Next shows card 1 with the question only",
         .deck = ThreeCards(),
         .commands = {Cmd::Next},
         .expect = {.label4 = Sj("第 1 問"), .memo1 = Lines{"q1"}, .memo2 = Lines{"a1"},
                    .memo3 = Lines{"e1"}, .visible = std::array{true, false, false},
                    .focus = "Miru", .cardIndex = 3, .questionNo = 1, .sakujo = true}},
        {.name = "Next, Next shows card 2",
         .deck = ThreeCards(),
         .commands = {Cmd::Next, Cmd::Next},
         .expect = {.label4 = Sj("第 2 問"), .memo1 = Lines{"q2"}, .cardIndex = 6}},
        {.name = "past the last unlearned card: the end screen, without a card display",
         .deck = ThreeCards(),
         .commands = {Cmd::Next, Cmd::Next, Cmd::ShowAnswer, Cmd::Next},
         .expect = {.label4 = Sj("第 0 問"), .nmon = Sj("未修 2"), .memo1 = Lines{kEnd},
                    .memo2 = Lines{}, .memo3 = Lines{},
                    .visible = std::array{true, true, false}, .focus = "Miru",
                    .cardIndex = 0, .questionNo = 0, .sakujo = false}},
        {.name = "after the end screen card 1 again",
         .deck = ThreeCards(),
         .commands = Times(4, Cmd::Next),
         .expect = {.label4 = Sj("第 1 問"), .memo1 = Lines{"q1"}, .cardIndex = 3,
                    .questionNo = 1, .sakujo = true}},
        {.name = "Back from card 1 shows the title lines as number 0",
         .deck = ThreeCards(),
         .commands = {Cmd::Next, Cmd::Back},
         .expect = {.label4 = Sj("第 0 問"), .memo1 = Lines{"Unit 1"}, .memo2 = Lines{"2"},
                    .memo3 = Lines{"12"}, .focus = "Miru", .cardIndex = 0, .questionNo = 0}},
        {.name = "Back from the title position wraps to the last unlearned card",
         .deck = ThreeCards(),
         .commands = {Cmd::Next, Cmd::Back, Cmd::Back},
         .expect = {.label4 = Sj("第 2 問"), .memo1 = Lines{"q2"}, .cardIndex = 6,
                    .questionNo = 2}},
        {.name = "Back from the end screen wraps too",
         .deck = ThreeCards(),
         .commands = {Cmd::Next, Cmd::Next, Cmd::Next, Cmd::Back},
         .expect = {.label4 = Sj("第 2 問"), .memo1 = Lines{"q2"}, .cardIndex = 6}},
        {.name = "Back without unlearned cards stays at the title position",
         .deck = MakeDeck("0", {{"q1", "a1", "e1"}}),
         .commands = {Cmd::Back},
         .expect = {.label4 = Sj("第 0 問"), .memo1 = Lines{}, .cardIndex = 0, .questionNo = 0}},
        {.name = "the back button ends on Next",
         .deck = ThreeCards(),
         .commands = {Cmd::Next, Cmd::Next, Cmd::BackButton},
         .expect = {.memo1 = Lines{"q1"}, .focus = "Susumeru", .cardIndex = 3}},
        {.name = "to the first question",
         .deck = ThreeCards(),
         .commands = {Cmd::Next, Cmd::Next, Cmd::First},
         .expect = {.label4 = Sj("第 1 問"), .memo1 = Lines{"q1"}, .cardIndex = 3,
                    .questionNo = 1}},
        {.name = "to the first question without unlearned cards empties the boxes",
         .deck = MakeDeck("0", {{"q1", "a1", "e1"}}),
         .commands = {Cmd::First},
         .expect = {.label4 = Sj("第 1 問"), .memo1 = Lines{}, .cardIndex = 3}},
    };
    for (const auto& c : cases) RunScenario(c);
}

// The display switch runs in a cycle: question, question with explanation, everything, question. A
// reveal button is enabled only while the box it opens is hidden by the mode, so Button2 goes off
// one step before Miru does.
TEST(Navigation, RevealAndDisplaySwitch) {
    // The three flags in visible stand for Memo1, Memo2 and Memo3, that is question, answer and
    // explanation. Focus follows the next useful step: Button2 after the answer, Susumeru once the
    // explanation is open.
    const Scenario cases[] = {
        {.name = "show answer, then explanation",
         .deck = ThreeCards(),
         .commands = {Cmd::Next, Cmd::ShowAnswer},
         .expect = {.visible = std::array{true, true, false}, .focus = "Button2"}},
        {.name = "show explanation ends on Next",
         .deck = ThreeCards(),
         .commands = {Cmd::Next, Cmd::ShowAnswer, Cmd::ShowNote},
         .expect = {.visible = std::array{true, true, true}, .focus = "Susumeru"}},
        {.name = "explanation before the answer",
         .deck = ThreeCards(),
         .commands = {Cmd::Next, Cmd::ShowNote},
         .expect = {.visible = std::array{true, false, true}, .focus = "Susumeru"}},
        {.name = "question only to question and explanation",
         .deck = ThreeCards(),
         .commands = {Cmd::Next, Cmd::Display},
         .expect = {.memo1 = Lines{"q1"}, .visible = std::array{true, false, true},
                    .focus = "Susumeru", .miru = true, .button2 = false,
                    .displayMode = study::ModeQuestionNote}},
        {.name = "then everything",
         .deck = ThreeCards(),
         .commands = {Cmd::Next, Cmd::Display, Cmd::DisplayMenu},
         .expect = {.visible = std::array{true, true, true}, .miru = false, .button2 = false,
                    .displayMode = study::ModeAll}},
        {.name = "and back to the question only",
         .deck = ThreeCards(),
         .commands = {Cmd::Next, Cmd::Display, Cmd::Display, Cmd::DisplayMenu},
         .expect = {.visible = std::array{true, false, false}, .miru = true, .button2 = true,
                    .displayMode = study::ModeQuestion}},
        {.name = "Next in mode 100 shows all and keeps the focus",
         .deck = ThreeCards(),
         .commands = {Cmd::Edit, Cmd::Next},
         .expect = {.memo1 = Lines{"q1"}, .visible = std::array{true, true, true},
                    .focus = "Memo1", .displayMode = study::ModeAll}},
    };
    for (const auto& c : cases) RunScenario(c);
}

// After the answer, focus normally goes to Button2. In the mode that shows everything Button2 is
// disabled, so the handler has to fall through to Susumeru.
TEST(Navigation, ShowAnswerWithButton2DisabledGoesToNext) {
    Study s;
    s.Load(ThreeCards());
    s.Do({Cmd::Display, Cmd::Display, Cmd::Next});  // mode 100
    // Moves the focus away first; the display switch may already have left it on Susumeru, and the
    // last check would then prove nothing.
    study::FocusTo(s.ctl.Memo1);
    s.form.MiruClick();
    EXPECT_TRUE(s.ctl.Memo2.Visible());
    EXPECT_EQ(s.ctl.Focused(), "Susumeru");
}

TEST(Navigation, RandomOrder) {
    const Scenario cases[] = {
        {.name = "a draw d shows card d, memorised ones too",
         .deck = ThreeCards(),
         .commands = {Cmd::Random, Cmd::Next},
         .draws = {3},
         .expect = {.label4 = Sj("第 1 問"), .memo1 = Lines{"q3"}, .cardIndex = 9,
                    .questionNo = 1, .sakujo = false, .n4Checked = true}},
        {.name = "the draw is taken modulo the slots (four for twelve lines)",
         .deck = ThreeCards(),
         .commands = {Cmd::Random, Cmd::Next},
         .draws = {4 * 1000 + 1},
         .expect = {.memo1 = Lines{"q1"}, .cardIndex = 3}},
        {.name = "a draw of 0 shows card 2",
         .deck = ThreeCards(),
         .commands = {Cmd::Random, Cmd::Next, Cmd::Next},
         .draws = {1, 0},
         .expect = {.label4 = Sj("第 2 問"), .memo1 = Lines{"q2"}, .cardIndex = 6,
                    .questionNo = 2}},
        {.name = "one card: a draw of 1 shows it",
         .deck = OneCard(),
         .commands = {Cmd::Random, Cmd::Next},
         .draws = {1},
         .expect = {.memo1 = Lines{"q1"}, .cardIndex = 3}},
        {.name = "one card: a draw of 0 reaches the end screen",
         .deck = OneCard(),
         .commands = {Cmd::Random, Cmd::Next},
         .draws = {0},
         .expect = {.label4 = Sj("第 0 問"), .memo1 = Lines{kEnd}, .cardIndex = 0,
                    .sakujo = false}},
        {.name = "leaving random order starts again at card 1",
         .deck = ThreeCards(),
         .commands = {Cmd::Random, Cmd::Next, Cmd::Random, Cmd::Next},
         .draws = {3},
         .expect = {.label4 = Sj("第 1 問"), .memo1 = Lines{"q1"}, .cardIndex = 3,
                    .questionNo = 1, .sakujo = true, .n4Checked = false}},
        {.name = "turning random order off resets the position without a display",
         .deck = ThreeCards(),
         .commands = {Cmd::Next, Cmd::Next, Cmd::Random, Cmd::Random},
         .expect = {.label4 = Sj("第 2 問"), .memo1 = Lines{"q2"}, .cardIndex = 0,
                    .questionNo = 0, .sakujo = true, .n4Checked = false}},
    };
    for (const auto& c : cases) RunScenario(c);
}

// Calls the step without the Next handler around it, so CardIndex is seen one card short of its
// target. For draw 7: 7 % 4 = 3, and 3 * 3 - 3 = 6.
TEST(Navigation, RandomStepSetsItsFields) {
    Study s;
    s.Load(ThreeCards());
    s.form.N4Click();
    s.random.draws = {7};
    s.form.RandomStep();
    EXPECT_EQ(s.form.SlotCount, 4);
    EXPECT_EQ(s.form.DrawnSlot, 3);
    EXPECT_EQ(s.form.CardIndex, 6) << "the caller adds 3";
    // The limit is now the last card of the whole deck, 12 - 3 = 9, and no longer the last
    // unlearned one at 6.
    EXPECT_EQ(s.form.LastCardIndex, 9);
    s.random.draws = {0};
    s.form.RandomStep();
    EXPECT_EQ(s.form.CardIndex, 3);
}

TEST(Navigation, RandomOrderOnADeckWithLooseLinesCanFail) {
    Study s;
    Lines deck = OneCard();
    deck.push_back("x");
    deck.push_back("y");  // eight lines: a third slot of two lines
    s.Load(deck);
    s.form.N4Click();
    s.random.draws = {0};
    // Caught by hand because EXPECT_THROW would not give access to the index the error carries.
    try {
        s.form.SusumeruClick();
        FAIL() << "line 8 does not exist";
    } catch (const deck::EListError& e) {
        EXPECT_EQ(e.Index(), 8);
    }
    // The boxes are filled in turn and nothing is rolled back: question and answer keep the loose
    // lines, and the third box is left empty.
    EXPECT_EQ(Study::Shown(s.ctl.Memo1), Lines{"x"});
    EXPECT_EQ(Study::Shown(s.ctl.Memo2), Lines{"y"});
    EXPECT_EQ(s.ctl.Memo3.Text(), "");
}

// Without lines there are no slots, and a modulo by zero would be undefined. The step must skip
// the draw altogether, which the count of draws taken shows, and Next then falls through to the
// end screen.
TEST(Navigation, RandomOrderWithoutSlotsDrawsNothing) {
    Study s;
    s.Start();
    s.form.Deck.Clear();  // what a failed start-up leaves
    s.form.N4Click();
    s.form.SusumeruClick();
    EXPECT_EQ(s.random.taken, 0);
    EXPECT_EQ(s.form.DrawnSlot, 0);
    EXPECT_EQ(s.ctl.Memo1.Text(), kEnd);
    EXPECT_EQ(s.form.CardIndex, 0);
}

// Start without Load leaves the controls mostly as designed. The caption of nmon tells the two
// paths apart: the end screen leaves it at "000", while a card display writes the count into it.
TEST(Navigation, BeforeTheFirstLoad) {
    Study s;
    s.Start();
    s.form.SusumeruClick();  // the menu item runs it while the button is disabled
    EXPECT_EQ(s.ctl.Memo1.Text(), kEnd);
    EXPECT_EQ(s.ctl.Memo2.Text(), "");
    EXPECT_EQ(s.ctl.Memo3.Text(), "");
    EXPECT_EQ(s.ctl.Label4.Caption(), Sj("第 0 問"));
    EXPECT_EQ(s.ctl.nmon.Caption(), "000") << "no card display";
    EXPECT_FALSE(s.ctl.Susumeru.Enabled());
    // Susumeru is still disabled, and a disabled control does not take the focus.
    EXPECT_EQ(s.ctl.Focused(), "");

    s.form.Button1Click();  // mode 0 stays; the card display runs
    EXPECT_EQ(s.form.DisplayMode, 0);
    EXPECT_EQ(s.ctl.nmon.Caption(), Sj("未修 0"));
    EXPECT_EQ(s.ctl.Memo1.Text(), "");
    EXPECT_EQ(s.ctl.Focused(), "Susumeru") << "enabled by the display";
}

// Two of the handlers leave position, captions and focus untouched when the deck has no lines.
// Back does not: it reads the list, and the index error reaches the caller.
TEST(Navigation, ADeckWithoutLinesDoesNothingWhereItCannot) {
    Study s;
    s.Start();
    s.form.Deck.Clear();
    s.form.Button1Click();
    s.form.K5Click();
    EXPECT_EQ(s.form.CardIndex, 0);
    EXPECT_EQ(s.ctl.nmon.Caption(), "000");
    EXPECT_EQ(s.ctl.Focused(), "") << "Susumeru is disabled";
    EXPECT_THROW(s.form.ModoruClick(), deck::EListError);
}

// Whether auto-advance runs is told by AutoOn alone. The caption set when it was started stays
// behind after Next has stopped it, so it must not be read as the state.
TEST(Navigation, NextStopsAutoAdvanceButKeepsTheTimerCaption) {
    Study s;
    s.Load(ThreeCards());
    s.form.BitBtn2Click();
    // Fatal on purpose: if auto-advance had not started, the 0 expected below would hold without
    // Next doing anything.
    ASSERT_EQ(s.form.AutoOn, 1);
    s.form.SusumeruClick();
    EXPECT_EQ(s.form.AutoOn, 0);
    EXPECT_EQ(s.ctl.BitBtn2.Caption(), "TimerStop");
}

// The counterpart of the test above: stopping belongs to Next, not to every move between cards.
TEST(Navigation, BackDoesNotStopAutoAdvance) {
    Study s;
    s.Load(ThreeCards());
    s.form.BitBtn2Click();
    s.form.ModoruClick();
    EXPECT_EQ(s.form.AutoOn, 1);
}

}  // namespace
}  // namespace test
