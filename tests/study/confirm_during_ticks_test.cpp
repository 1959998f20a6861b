// A confirmation waits while auto-advance keeps stepping: what the user
// confirms applies to the card and the box texts the question named.
#include <gtest/gtest.h>

#include "study_fixture.h"

namespace test {
namespace {

using study::Answer;

Lines Cards(const std::string& count, int n) {
    std::vector<std::array<std::string, 3>> cards;
    for (int k = 1; k <= n; ++k) {
        const std::string i = std::to_string(k);
        cards.push_back({"q" + i, "a" + i, "e" + i});
    }
    return MakeDeck(count, cards);
}

// Auto-advance every second at card `card`; the confirmation runs `ticks`
// ticks before it answers `answer`.
struct Running : Study {
    // The order matters: the form stands at the wanted card before auto-advance starts, and the
    // answer is queued before a test opens the question. whileOpen captures this, so the object
    // has to stay where it was built.
    Running(const std::vector<std::string>& deck, int card, int ticks, Answer answer) {
        Load(deck);
        ctl.ComboBox1.SetText("1");
        // The deck opens at its title, so the first Next shows card 1 and `card` steps end at card
        // `card`.
        Do(Times(card, Cmd::Next));
        form.BitBtn2Click();
        messages.answers = {answer};
        messages.whileOpen = [this, ticks] { Ticks(ticks); };
    }
};

TEST(ConfirmDuringTicks, MemorisedMovesTheCardAsked) {
    Running s(Cards("4", 5), 2, 2, Answer::Yes);
    s.form.SakujoClick();
    ASSERT_EQ(s.messages.boxes.size(), 1u);
    EXPECT_EQ(s.messages.boxes[0].text, Sj("q2 を末尾に移動します。"));
    EXPECT_EQ(s.Lines(), MakeDeck("3", {{"q1", "a1", "e1"}, {"q3", "a3", "e3"},
                                        {"q4", "a4", "e4"}, {"q5", "a5", "e5"},
                                        {"q2", "a2", "e2"}}));
    EXPECT_EQ(s.form.CardIndex, 6);
    EXPECT_EQ(s.form.QuestionNo, 2);
    EXPECT_EQ(s.ctl.Label4.Caption(), Sj("第 2 問"));
    EXPECT_EQ(Study::Shown(s.ctl.Memo1), Lines{"q3"});
    EXPECT_EQ(s.ctl.nmon.Caption(), Sj("未修 3"));
}

TEST(ConfirmDuringTicks, MemorisedAfterTicksPastTheEndStillMovesTheCardAsked) {
    // Card 2 of two unlearned: the first tick shows the title lines.
    Running s(Cards("2", 3), 2, 1, Answer::Yes);
    s.form.SakujoClick();
    EXPECT_EQ(s.Lines(), MakeDeck("1", {{"q1", "a1", "e1"}, {"q3", "a3", "e3"},
                                        {"q2", "a2", "e2"}}));
    EXPECT_EQ(s.form.CardIndex, 3) << "the last unlearned card: back to card 1";
    EXPECT_EQ(s.ctl.Label4.Caption(), Sj("第 1 問"));
}

TEST(ConfirmDuringTicks, MemorisedAnsweredNoShowsWhereTheTicksWent) {
    Running s(Cards("4", 5), 2, 2, Answer::No);
    s.form.SakujoClick();
    EXPECT_EQ(s.Lines(), Cards("4", 5));
    EXPECT_EQ(s.form.CardIndex, 12);
    EXPECT_EQ(s.ctl.Label4.Caption(), Sj("第 4 問"));
    EXPECT_EQ(Study::Shown(s.ctl.Memo1), Lines{"q4"});
}

TEST(ConfirmDuringTicks, AddInsertsTheBoxesAsAsked) {
    Running s(Cards("2", 3), 1, 2, Answer::Yes);
    s.form.K3Click();  // stops auto-advance; start it again for the typing
    s.form.BitBtn2Click();
    // Typed after K3Click, which empties the boxes.
    Study::Type(s.ctl.Memo1, {"new", "card"});
    Study::Type(s.ctl.Memo2, {"answer"});
    Study::Type(s.ctl.Memo3, {});
    s.form.Add1Click();
    ASSERT_EQ(s.messages.boxes.size(), 1u);
    // The question joins box lines with CR LF, whereas the deck stores the same break as |.
    EXPECT_EQ(s.messages.boxes[0].text, Sj("new\r\ncard を追加します。"));
    EXPECT_EQ(s.Lines(), MakeDeck("3", {{"new|card", "answer", ""}, {"q1", "a1", "e1"},
                                        {"q2", "a2", "e2"}, {"q3", "a3", "e3"}}));
    EXPECT_EQ(s.form.CardIndex, 3);
    EXPECT_EQ(Study::Shown(s.ctl.Memo1), (Lines{"new", "card"}));
}

TEST(ConfirmDuringTicks, ChangeWritesTheCardAskedAndShowsIt) {
    Running s(Cards("4", 5), 2, 2, Answer::Yes);
    Study::Type(s.ctl.Memo1, {"Q2"});
    Study::Type(s.ctl.Memo2, {"A2"});
    Study::Type(s.ctl.Memo3, {"E2"});
    s.form.Change1Click();
    EXPECT_EQ(s.Lines(), MakeDeck("4", {{"q1", "a1", "e1"}, {"Q2", "A2", "E2"},
                                        {"q3", "a3", "e3"}, {"q4", "a4", "e4"},
                                        {"q5", "a5", "e5"}}));
    EXPECT_EQ(s.form.CardIndex, 6);
    EXPECT_EQ(s.form.QuestionNo, 2);
    EXPECT_EQ(s.ctl.Label4.Caption(), Sj("第 2 問"));
    EXPECT_EQ(Study::Shown(s.ctl.Memo1), Lines{"Q2"});
}

// One tick past card 2 of two reaches the title lines. Writing at the position reached would
// replace the header, so the unchanged header in the expected deck is the real check.
TEST(ConfirmDuringTicks, ChangeAfterTicksReachedTheTitleLeavesTheHeader) {
    Running s(Cards("2", 3), 2, 1, Answer::Yes);
    Study::Type(s.ctl.Memo1, {"Q2"});
    Study::Type(s.ctl.Memo2, {"A2"});
    Study::Type(s.ctl.Memo3, {"E2"});
    s.form.Change1Click();
    EXPECT_EQ(s.Lines(), MakeDeck("2", {{"q1", "a1", "e1"}, {"Q2", "A2", "E2"},
                                        {"q3", "a3", "e3"}}));
    EXPECT_EQ(s.form.CardIndex, 6);
    EXPECT_EQ(s.ctl.Label4.Caption(), Sj("第 2 問"));
}

// Cancel counts as a refusal. The typed Q2 is gone afterwards because the ticks loaded q4 into the
// box.
TEST(ConfirmDuringTicks, ChangeAnsweredNoLeavesThePositionWhereTheTicksWent) {
    Running s(Cards("4", 5), 2, 2, Answer::Cancel);
    Study::Type(s.ctl.Memo1, {"Q2"});
    s.form.Change1Click();
    EXPECT_EQ(s.Lines(), Cards("4", 5));
    EXPECT_EQ(s.form.CardIndex, 12);
    EXPECT_EQ(Study::Shown(s.ctl.Memo1), Lines{"q4"});
}

// The warning about characters the code page cannot hold is part of the
// question: ticks while it waits move neither what is stored nor where.
TEST(ConfirmDuringTicks, TheWarningBeforeTheQuestionKeepsWhatItNamed) {
    struct Case {
        const char* name;
        void (study::TForm1::*command)();
        Lines expected;
        int cardIndex;
        std::string question;
    };
    const Case cases[] = {
        {"Change", &study::TForm1::Change1Click,
         MakeDeck("4", {{"q1", "a1", "e1"}, {"caf?", "A2", "E2"}, {"q3", "a3", "e3"},
                        {"q4", "a4", "e4"}, {"q5", "a5", "e5"}}),
         6, Sj("caf? を変更します。")},
        {"Add", &study::TForm1::Add1Click,
         MakeDeck("5", {{"caf?", "A2", "E2"}, {"q1", "a1", "e1"}, {"q2", "a2", "e2"},
                        {"q3", "a3", "e3"}, {"q4", "a4", "e4"}, {"q5", "a5", "e5"}}),
         3, Sj("caf? を追加します。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Running s(Cards("4", 5), 2, 1, Answer::Yes);
        // Replaces the single answer queued by Running, because two boxes open here.
        s.messages.answers = {Answer::Yes, Answer::Yes};  // the warning, then the question
        Study::Type(s.ctl.Memo1, {"caf?"});
        Study::Type(s.ctl.Memo2, {"A2"});
        Study::Type(s.ctl.Memo3, {"E2"});
        s.ctl.Memo1.SetCharactersLost("é");
        (s.form.*c.command)();
        ASSERT_EQ(s.messages.boxes.size(), 2u);
        EXPECT_EQ(s.messages.boxes[1].text, c.question);
        EXPECT_EQ(s.Lines(), c.expected);
        EXPECT_EQ(s.form.CardIndex, c.cardIndex);
        EXPECT_EQ(Study::Shown(s.ctl.Memo1), Lines{"caf?"});
    }
}

}  // namespace
}  // namespace test
