// Auto-advance: the tick, the timer button and the two menu items.
#include <gtest/gtest.h>

#include "study_fixture.h"

namespace test {
namespace {

// The count of 2 makes q1 and q2, at indexes 3 and 6, the unlearned cards. q3 at 9 counts as
// completed, so stepping in order goes from q2 back to the title lines.
Lines ThreeCards() {
    return MakeDeck("2", {{"q1", "a1", "e1"}, {"q2", "a2", "e2"}, {"q3", "a3", "e3"}});
}

TEST(AutoAdvance, StepsOnTheTickThatReachesThePeriod) {
    Study s;
    s.Load(ThreeCards());
    // Next comes before TimerButton because it stops auto-advance. ShowAnswer then reveals Memo2
    // and moves the focus, which gives the step below something to hide and a focus to leave
    // alone.
    s.Do({Cmd::Next, Cmd::TimerButton, Cmd::ShowAnswer});
    ASSERT_EQ(s.ctl.Focused(), "Button2");
    // The test does not set ComboBox1, so its own text gives the period, 5: four ticks only count,
    // and the fifth steps and sets the count back to 0.
    s.Ticks(4);
    EXPECT_EQ(s.form.CardIndex, 3);
    EXPECT_EQ(s.form.AutoTicks, 4);
    EXPECT_TRUE(s.ctl.Memo2.Visible());
    s.Ticks(1);
    EXPECT_EQ(s.form.CardIndex, 6);
    EXPECT_EQ(s.ctl.Label4.Caption(), Sj("第 2 問"));
    EXPECT_EQ(Study::Shown(s.ctl.Memo1), Lines{"q2"});
    EXPECT_FALSE(s.ctl.Memo2.Visible());
    EXPECT_FALSE(s.ctl.Memo3.Visible());
    EXPECT_EQ(s.form.AutoTicks, 0);
    EXPECT_EQ(s.ctl.Focused(), "Button2") << "a tick moves no focus";
    EXPECT_EQ(s.form.AutoOn, 1) << "a tick does not stop auto-advance";
}

TEST(AutoAdvance, ShowsTheTitleLinesForOnePeriodAfterTheLastCard) {
    // With a period of 1 each tick steps: two Next commands reach index 6, the first tick goes to
    // 0 and the second to 3. The period " 3 s" is read as 3, so its three ticks make one step. In
    // random order the draw reaches q3 at index 9, behind the last unlearned card, and the label
    // still says 1, so the number is not the card's place in the deck.
    const Scenario cases[] = {
        {.name = "after the last unlearned card: the header lines, number 0",
         .deck = ThreeCards(),
         .commands = {Cmd::Next, Cmd::Next, Cmd::TimerButton, Cmd::Tick},
         .period = "1",
         .expect = {.label4 = Sj("第 0 問"), .nmon = Sj("未修 2"), .memo1 = Lines{"Unit 1"},
                    .memo2 = Lines{"2"}, .memo3 = Lines{"12"}, .cardIndex = 0,
                    .questionNo = 0, .sakujo = false}},
        {.name = "then card 1",
         .deck = ThreeCards(),
         .commands = {Cmd::Next, Cmd::Next, Cmd::TimerButton, Cmd::Tick, Cmd::Tick},
         .period = "1",
         .expect = {.label4 = Sj("第 1 問"), .memo1 = Lines{"q1"}, .cardIndex = 3,
                    .questionNo = 1, .sakujo = true}},
        {.name = "a period typed with trailing text",
         .deck = ThreeCards(),
         .commands = Then({{Cmd::TimerButton}, Times(3, Cmd::Tick)}),
         .period = " 3 s",
         .expect = {.memo1 = Lines{"q1"}, .cardIndex = 3}},
        {.name = "in random order the tick draws; Memorised stays disabled",
         .deck = ThreeCards(),
         .commands = {Cmd::Random, Cmd::TimerOn, Cmd::Tick},
         .draws = {3},
         .period = "1",
         .expect = {.label4 = Sj("第 1 問"), .memo1 = Lines{"q3"}, .cardIndex = 9,
                    .sakujo = false}},
        {.name = "in random order past the end: the title lines",
         .deck = MakeDeck("1", {{"q1", "a1", "e1"}}),
         .commands = {Cmd::Random, Cmd::TimerOn, Cmd::Tick},
         .draws = {0},
         .period = "1",
         .expect = {.label4 = Sj("第 0 問"), .memo1 = Lines{"Unit 1"}, .cardIndex = 0}},
    };
    for (const auto& c : cases) RunScenario(c);
}

TEST(AutoAdvance, APeriodThatTheCountNeverEqualsNeverSteps) {
    // The tick raises the count before comparing it, so the first value compared is 1. Texts
    // without a number are read as 0, and neither 0 nor -3 is ever met while the count grows.
    for (const char* period : {"0", "-3", "abc", "", "+0"}) {
        SCOPED_TRACE(period);
        Study s;
        s.Load(ThreeCards());
        s.ctl.ComboBox1.SetText(period);
        s.Do({Cmd::Next, Cmd::TimerButton});
        s.Ticks(40);
        EXPECT_EQ(s.form.CardIndex, 3);
        EXPECT_EQ(s.form.AutoTicks, 40);
    }
}

// The comparison is for equality, not for "at least". With three ticks counted and the period
// lowered to 2, the next count is 4, already past it.
TEST(AutoAdvance, LoweringThePeriodBelowTheTicksCountedStopsStepping) {
    Study s;
    s.Load(ThreeCards());
    s.Do({Cmd::Next, Cmd::TimerButton});
    s.Ticks(3);
    s.ctl.ComboBox1.SetText("2");
    s.Ticks(20);
    EXPECT_EQ(s.form.CardIndex, 3);
    EXPECT_EQ(s.form.AutoSeconds, 2);
    // Switching off and on sets the count back to 0, so two more ticks meet the period of 2.
    s.Do({Cmd::TimerButton, Cmd::TimerButton});  // off and on again
    s.Ticks(2);
    EXPECT_EQ(s.form.CardIndex, 6);
}

// Auto-advance is off after Load. The tick still copies the period from ComboBox1 into
// AutoSeconds, but neither counts nor steps.
TEST(AutoAdvance, ThePeriodIsReadOnEveryTickAlsoWhileOff) {
    Study s;
    s.Load(ThreeCards());
    s.ctl.ComboBox1.SetText("7");
    s.form.Timer1Timer();
    EXPECT_EQ(s.form.AutoSeconds, 7);
    EXPECT_EQ(s.form.AutoTicks, 0);
    EXPECT_EQ(s.form.CardIndex, 0);
}

TEST(AutoAdvance, TheButtonToggles) {
    Study s;
    s.Load(ThreeCards());
    // Puts the focus somewhere else first, so that finding it on Susumeru shows that the button
    // moved it.
    study::FocusTo(s.ctl.Memo1);
    s.form.BitBtn2Click();
    EXPECT_EQ(s.form.AutoOn, 1);
    EXPECT_EQ(s.ctl.BitBtn2.Caption(), "TimerStop");
    EXPECT_EQ(s.ctl.Focused(), "Susumeru");
    // Leaves a count of 2, so the 0 after the second click comes from the button's stop.
    s.Ticks(2);
    s.form.BitBtn2Click();
    EXPECT_EQ(s.form.AutoOn, 0);
    EXPECT_EQ(s.form.AutoTicks, 0);
    EXPECT_EQ(s.ctl.BitBtn2.Caption(), "TimerStart");
}

TEST(AutoAdvance, TheMenuItemsLeaveTheButtonCaption) {
    Study s;
    s.Load(ThreeCards());
    // Two presses bring the caption to a known "TimerStart" with auto-advance off.
    s.Do({Cmd::TimerButton, Cmd::TimerButton});
    ASSERT_EQ(s.ctl.BitBtn2.Caption(), "TimerStart");
    s.form.N2Click();
    EXPECT_EQ(s.form.AutoOn, 1);
    EXPECT_EQ(s.ctl.BitBtn2.Caption(), "TimerStart");
    s.Ticks(5);
    EXPECT_EQ(s.form.CardIndex, 3) << "running although the button offers to start";
    // The step at the fifth tick emptied the count, so these ticks bring it to 3. The menu stop
    // keeps that value, and the next menu start clears it.
    s.Ticks(3);
    s.form.N3Click();
    EXPECT_EQ(s.form.AutoOn, 0);
    EXPECT_EQ(s.form.AutoTicks, 3) << "the menu stop keeps the count";
    s.form.N2Click();
    EXPECT_EQ(s.form.AutoTicks, 0);
    s.form.BitBtn2Click();  // auto-advance runs, so the button stops it
    EXPECT_EQ(s.form.AutoOn, 0);
    EXPECT_EQ(s.ctl.BitBtn2.Caption(), "TimerStart");
}

// Start leaves BitBtn2 disabled too, but the handler is called directly, so auto-advance still
// switches on.
TEST(AutoAdvance, BeforeTheFirstLoadTheButtonMovesNoFocus) {
    Study s;
    s.Start();
    s.form.BitBtn2Click();
    EXPECT_EQ(s.form.AutoOn, 1);
    EXPECT_EQ(s.ctl.Focused(), "") << "Susumeru is still disabled";
}

TEST(AutoAdvance, EditAndNextStopIt) {
    Study s;
    s.Load(ThreeCards());
    s.form.N2Click();
    s.form.K3Click();
    EXPECT_EQ(s.form.AutoOn, 0);
    // Started again because K3Click has just stopped it; otherwise the last check would pass
    // without SusumeruClick doing anything.
    s.form.N2Click();
    s.form.SusumeruClick();
    EXPECT_EQ(s.form.AutoOn, 0);
}

}  // namespace
}  // namespace test
