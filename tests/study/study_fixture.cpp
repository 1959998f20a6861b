/*
 * Builds decks as lists of lines, puts a form into a known state, sends it commands and compares
 * the result with what a test expects. RunScenario joins these steps: Load fills the form and
 * shows the title position, Do passes the commands to the form's handlers, and Check reads the
 * controls and the form's fields. Start sets the state that Load builds on, and Load calls it when
 * it has not run yet. The scripted answers and draws must be in place before the commands run.
 */
#include "study_fixture.h"

namespace test {

// The header order is title, count, size, unlike the parameters. Card k, counted from 1, starts at
// index 3 x k. The count is not checked against the cards, so a test can state a wrong one.
std::vector<std::string> MakeDeck(const std::string& count,
                                  const std::vector<std::array<std::string, 3>>& cards,
                                  const std::string& title, const std::string& size) {
    std::vector<std::string> lines = {title, count, size};
    for (const auto& card : cards) lines.insert(lines.end(), card.begin(), card.end());
    return lines;
}

Study::Study() = default;

void Study::Start() {
    form.Deck.Clear();
    form.BaseCaption = kBaseCaption;
    form.Greeting = "  Karteva  Ver 1.04";
    form.RandomOrder = 0;
    form.DeckFileName.clear();
    ctl.Form1.SetCaption(form.BaseCaption);
    ctl.Memo1.SetText(form.Greeting);
    ctl.BitBtn2.SetEnabled(false);
    form.Deck.Add("");
    form.Deck.Add("0");
    form.Deck.Add("");
}

void Study::Load(const std::vector<std::string>& lines) {
    // Start sets BaseCaption, so an empty one means that it has not run. A second Load skips it
    // and keeps, for example, RandomOrder.
    if (form.BaseCaption.empty()) Start();
    // Set before the caption below is built from it and before ShowCard, which clears the name
    // when the count is not positive.
    form.DeckFileName = kDeckPath;
    form.Deck.Clear();
    for (const auto& l : lines) form.Deck.Add(l);
    form.CardIndex = 0;
    form.QuestionNo = 0;
    form.QuestionNoText = "0";
    ctl.Form1.SetCaption(form.BaseCaption + " - " + form.DeckFileName);
    ctl.Panel4.SetCaption(form.Deck.Get(0));
    for (study::PlainButton* b : {&ctl.Susumeru, &ctl.Button3, &ctl.Sakujo, &ctl.BitBtn2})
        b->SetEnabled(true);
    for (study::PlainMenuItem* m : {&ctl.Modoru, &ctl.N2, &ctl.N3}) m->SetEnabled(true);
    form.DisplayMode = study::ModeQuestion;
    // Needs the deck, the position and the mode set above. It comes before the focus call because
    // it also decides whether Miru is enabled.
    form.ShowCard();
    study::FocusTo(ctl.Miru);
}

void Study::Do(const std::vector<Cmd>& commands) {
    for (Cmd c : commands) Run(form, c);
}

void Study::Ticks(int n) {
    for (int i = 0; i < n; ++i) form.Timer1Timer();
}

// n must not be negative: the cast would turn it into a huge size.
std::vector<Cmd> Times(int n, Cmd c) { return std::vector<Cmd>(static_cast<std::size_t>(n), c); }

std::vector<Cmd> Then(std::initializer_list<std::vector<Cmd>> parts) {
    std::vector<Cmd> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// CR LF goes between lines, not after the last: "a" and "b" give "a\r\nb". An empty list gives the
// same text as one empty line.
void Study::Type(study::PlainBox& box, const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i != 0) text += "\r\n";
        text += lines[i];
    }
    box.SetText(text);
}

namespace {

// An unset field is skipped, while a set but empty one is compared: Lines{} demands a box without
// lines.
template <typename T, typename A>
void CheckField(const std::optional<T>& expected, const A& actual, const char* what) {
    if (expected) {
        EXPECT_EQ(actual, *expected) << what;
    }
}

}  // namespace

void Check(const Study& s, const Expect& e) {
    const auto& c = s.ctl;
    CheckField(e.deck, s.Lines(), "deck lines");
    CheckField(e.label4, c.Label4.Caption(), "Label4");
    CheckField(e.nmon, c.nmon.Caption(), "nmon");
    CheckField(e.kmon, c.kmon.Caption(), "kmon");
    CheckField(e.zmon, c.zmon.Caption(), "zmon");
    CheckField(e.memo1, Study::Shown(c.Memo1), "Memo1");
    CheckField(e.memo2, Study::Shown(c.Memo2), "Memo2");
    CheckField(e.memo3, Study::Shown(c.Memo3), "Memo3");
    // Gathered into one array so that the three flags are compared, and reported, together.
    const std::array<bool, 3> visible = {c.Memo1.Visible(), c.Memo2.Visible(), c.Memo3.Visible()};
    CheckField(e.visible, visible, "visible Memo1..3");
    CheckField(e.focus, c.Focused(), "focus");
    CheckField(e.cardIndex, s.form.CardIndex, "CardIndex");
    CheckField(e.questionNo, s.form.QuestionNo, "QuestionNo");
    CheckField(e.sakujo, c.Sakujo.Enabled(), "Sakujo enabled");
    CheckField(e.miru, c.Miru.Enabled(), "Miru enabled");
    CheckField(e.button2, c.Button2.Enabled(), "Button2 enabled");
    CheckField(e.caption, c.Form1.Caption(), "window caption");
    CheckField(e.deckFileName, s.form.DeckFileName, "DeckFileName");
    CheckField(e.displayMode, s.form.DisplayMode, "DisplayMode");
    CheckField(e.autoOn, s.form.AutoOn, "AutoOn");
    CheckField(e.bitBtn2, c.BitBtn2.Caption(), "BitBtn2 caption");
    CheckField(e.n4Checked, c.N4.Checked(), "N4 check mark");
    AskedList asked;
    for (const auto& a : s.messages.boxes) asked.emplace_back(a.text, a.caption);
    CheckField(e.asked, asked, "confirmations");
}

void RunScenario(const Scenario& sc) {
    SCOPED_TRACE(sc.name);
    Study s;
    s.Load(sc.deck);
    // Set after Load, so the queues belong to the commands alone.
    s.messages.answers = sc.answers;
    s.random.draws = sc.draws;
    s.ctl.ComboBox1.SetText(sc.period);
    s.Do(sc.commands);
    Check(s, sc.expect);
    // A draw too many already fails in ScriptedRandom, so with this check on the leftovers the
    // number of draws must match exactly.
    EXPECT_TRUE(s.messages.answers.empty()) << "answers left over";
    EXPECT_TRUE(s.random.draws.empty()) << "draws left over";
}

}  // namespace test
