// Every handler of the main window's design runs its own command through
// app::Run: each case gives one handler to a loaded deck and checks the one
// thing only that command does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/dispatch.h"
#include "study/design.h"
#include "fixture.h"

namespace {

using study::design::Handler;

// Named ahead because the two types need each other: Case's functions take a Dispatch&, and
// Dispatch takes Case as its parameter type.
class Dispatch;

// One row of the table. `before` brings the loaded deck into the state the handler needs and
// queues the replies its dialogs will ask for; `check` looks at the result after the handler has
// run once.
struct Case {
    const char* name;
    Handler handler;
    std::function<void(Dispatch&)> before;  // may be empty
    std::function<void(Dispatch&)> check;
};
// GoogleTest finds this by the argument's type and prints the name in place of the struct's raw
// bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The main window without widgets, its deck of three cards loaded.
class Dispatch : public test::AppFixture, public ::testing::WithParamInterface<Case> {
public:
    using AppFixture::boxes;
    using AppFixture::fontDialog;
    using AppFixture::form;
    using AppFixture::openDialog;
    using AppFixture::saveDialog;
    using AppFixture::ui;
    using AppFixture::window;

    void SetUp() override {
        Load(dir.Write("deck.txt", test::DeckBytes({"title", "3", "16", "q1", "a1", "e1", "q2", "a2", "e2",
                                                        "q3", "a3", "e3"})));
    }
    // Goes straight to app::Run, without the guard that AppFixture::Run puts round a command, so
    // an exception reaches the test instead of becoming an error box.
    void Give(Handler h) { app::Run(h, form, cmds, window); }
};

// The number of the card shown: the title position is 0, card k is 3k.
int Card(const Dispatch& w) { return w.form.CardIndex / 3; }

// An empty optional is the scripted dialog's Cancel. The case then needs no file and can still
// count that the dialog was asked.
void Cancelled(test::ScriptedFileDialog& dialog) { dialog.replies.push_back(std::nullopt); }
// The font dialog's answer: a font taller than any box has.
constexpr int kTall = 40;
// Only the height differs from the dialog's default font, which is enough to tell afterwards which
// box took it.
void ChooseTallFont(Dispatch& w) {
    study::FontSpec tall = app::DefaultDialogFont();
    tall.height = kTall;
    w.fontDialog.replies.push_back(tall);
}
// The boxes in that font, by number.
std::string TallBoxes(Dispatch& w) {
    // Gathers the numbers of all matching boxes, so comparing with "2" proves both that box 2
    // changed and that boxes 1 and 3 did not.
    std::string boxes;
    if (w.ui.Memo1.Font().height == kTall) boxes += '1';
    if (w.ui.Memo2.Font().height == kTall) boxes += '2';
    if (w.ui.Memo3.Font().height == kTall) boxes += '3';
    return boxes;
}

// The first word of each name becomes the test's name, so it must be unique and made of letters,
// digits or underscores. Where two commands do nearly the same, the check has to look at what sets
// them apart. YomikomiClick expects two offers because SetUp's Load made the first.
const std::vector<Case> kCases = {
    {"YomikomiClick asks for a deck", Handler::YomikomiClick, [](Dispatch& w) { Cancelled(w.openDialog); },
     [](Dispatch& w) { EXPECT_EQ(w.openDialog.offered.size(), 2u); }},
    {"HozonClick asks where to save", Handler::HozonClick, [](Dispatch& w) { Cancelled(w.saveDialog); },
     [](Dispatch& w) { EXPECT_EQ(w.saveDialog.offered.size(), 1u); }},
    {"TojiruClick closes the window", Handler::TojiruClick, {},
     [](Dispatch& w) { EXPECT_EQ(w.window.closes, 1); }},
    {"CloseWindow closes the window", Handler::CloseWindow, {},
     [](Dispatch& w) { EXPECT_EQ(w.window.closes, 1); }},
    {"K7Click shows the About box", Handler::K7Click, {},
     [](Dispatch& w) {
         EXPECT_EQ(w.window.aboutBoxes, 1);
         // Tells the About box from the two handlers that close the window.
         EXPECT_EQ(w.window.closes, 0);
     }},
    {"K10Click sets box 1's font", Handler::K10Click, ChooseTallFont,
     [](Dispatch& w) { EXPECT_EQ(TallBoxes(w), "1"); }},
    {"K11Click sets box 2's font", Handler::K11Click, ChooseTallFont,
     [](Dispatch& w) { EXPECT_EQ(TallBoxes(w), "2"); }},
    {"K1Click sets box 3's font", Handler::K1Click, ChooseTallFont,
     [](Dispatch& w) { EXPECT_EQ(TallBoxes(w), "3"); }},
    {"SusumeruClick goes on to card 1", Handler::SusumeruClick, {},
     [](Dispatch& w) { EXPECT_EQ(Card(w), 1); }},
    {"ModoruClick goes back", Handler::ModoruClick,
     [](Dispatch& w) {
         // Two steps lead from the title to card 2, so one step back gives card 1, a place the
         // title position cannot be mistaken for.
         w.Give(Handler::SusumeruClick);
         w.Give(Handler::SusumeruClick);
     },
     [](Dispatch& w) {
         EXPECT_EQ(Card(w), 1);
         // Button3Click also ends on card 1; the focus is what separates the two commands.
         EXPECT_NE(w.ui.Focused(), "Susumeru");
     }},
    {"Button3Click goes back, then to Susumeru", Handler::Button3Click,
     [](Dispatch& w) {
         w.Give(Handler::SusumeruClick);
         w.Give(Handler::SusumeruClick);
     },
     [](Dispatch& w) {
         EXPECT_EQ(Card(w), 1);
         EXPECT_EQ(w.ui.Focused(), "Susumeru");
     }},
    {"K5Click goes back to the start", Handler::K5Click,
     [](Dispatch& w) {
         // Starts from card 2, so that going back to the start is a visible move; the check
         // accepts any position before card 2.
         w.Give(Handler::SusumeruClick);
         w.Give(Handler::SusumeruClick);
     },
     [](Dispatch& w) { EXPECT_LT(Card(w), 2); }},
    {"N4Click turns random order on", Handler::N4Click, {},
     [](Dispatch& w) { EXPECT_EQ(w.form.RandomOrder, study::On); }},
    {"Button1Click switches the display", Handler::Button1Click, {},
     [](Dispatch& w) { EXPECT_NE(w.form.DisplayMode, study::ModeQuestion); }},
    {"K8Click switches the display", Handler::K8Click, {},
     [](Dispatch& w) { EXPECT_NE(w.form.DisplayMode, study::ModeQuestion); }},
    {"MiruClick shows the answer", Handler::MiruClick,
     [](Dispatch& w) { w.Give(Handler::SusumeruClick); },
     [](Dispatch& w) {
         EXPECT_TRUE(w.ui.Memo2.Visible());
         // Box 3 must stay hidden here, as showing it is what Button2Click does.
         EXPECT_FALSE(w.ui.Memo3.Visible());
     }},
    {"Button2Click shows the explanation", Handler::Button2Click,
     [](Dispatch& w) { w.Give(Handler::SusumeruClick); },
     [](Dispatch& w) { EXPECT_TRUE(w.ui.Memo3.Visible()); }},
    {"SakujoClick marks the card memorised", Handler::SakujoClick,
     [](Dispatch& w) {
         w.Give(Handler::SusumeruClick);
         w.boxes.answers.push_back(study::Answer::Yes);
     },
     [](Dispatch& w) { EXPECT_EQ(w.form.Deck.Get(1), "2"); }},
    {"Button6Click swaps question and answer", Handler::Button6Click, {},
     [](Dispatch& w) { EXPECT_EQ(w.form.Deck.Get(3), "a1"); }},
    {"K3Click empties the boxes for a new card", Handler::K3Click,
     [](Dispatch& w) { w.Give(Handler::SusumeruClick); },
     [](Dispatch& w) { EXPECT_EQ(w.ui.Memo1.Text(), ""); }},
    {"Add1Click asks to add the card", Handler::Add1Click,
     [](Dispatch& w) {
         // The card shown is added again as a new one after Yes: three more lines make 12 into 15.
         w.Give(Handler::SusumeruClick);
         w.boxes.answers.push_back(study::Answer::Yes);
     },
     [](Dispatch& w) { EXPECT_EQ(w.form.Deck.Count(), 15); }},
    {"Change1Click asks to change the card", Handler::Change1Click,
     [](Dispatch& w) {
         w.Give(Handler::SusumeruClick);
         // Stands for the user's typing. Box 1 is edited after the card is shown, since showing a
         // card fills the box.
         w.ui.Memo1.SetText("q1 changed");
         w.boxes.answers.push_back(study::Answer::Yes);
     },
     [](Dispatch& w) {
         // The count stays at 12, which tells a change from an added card.
         EXPECT_EQ(w.form.Deck.Count(), 12);
         EXPECT_EQ(w.form.Deck.Get(3), "q1 changed");
     }},
    {"BitBtn2Click turns the auto-advance on", Handler::BitBtn2Click, {},
     [](Dispatch& w) { EXPECT_EQ(w.form.AutoOn, study::On); }},
    {"N2Click starts the auto-advance", Handler::N2Click, {},
     [](Dispatch& w) { EXPECT_EQ(w.form.AutoOn, study::On); }},
    {"N3Click stops the auto-advance", Handler::N3Click,
     [](Dispatch& w) { w.Give(Handler::N2Click); },
     [](Dispatch& w) { EXPECT_EQ(w.form.AutoOn, study::Off); }},
};

TEST_P(Dispatch, RunsTheCommandOfItsHandler) {
    const Case& c = GetParam();
    // Stops here if SetUp's Load failed: Load runs under the guard, so its error would be in a box
    // and not fail the test by itself.
    ASSERT_EQ(form.Deck.Count(), 12);
    // Calling an empty std::function throws, so cases without a preparation are passed over.
    if (c.before) c.before(*this);
    Give(c.handler);
    c.check(*this);
}

// GoogleTest accepts no spaces in a test name, so the name is cut at the first one: "K7Click shows
// the About box" runs as K7Click.
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* p = info.param.name; *p != '\0' && *p != ' '; ++p) name += *p;
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryHandler, Dispatch, ::testing::ValuesIn(kCases), CaseName);

// Keeps the table complete: a control of the main window whose handler has no case fails here by
// name. Controls without a handler are skipped, and several controls may share one case.
TEST(DispatchTable, EveryHandlerOfTheMainWindowHasItsCase) {
    for (const study::design::Control& row : study::design::ControlsOf(study::design::Window::Form1)) {
        if (row.handler == Handler::None) continue;
        const bool found = std::any_of(kCases.begin(), kCases.end(),
                                       [&](const Case& c) { return c.handler == row.handler; });
        EXPECT_TRUE(found) << row.name;
    }
}

// The same loaded window for plain TEST_F tests. These have no parameter, so GetParam() must not
// be called in them.
class DispatchNoCommand : public Dispatch {};

TEST_F(DispatchNoCommand, AHandlerOfNoMainWindowCommandIsAnError) {
    // Needs the unguarded Give: under the guard the logic_error would end in a box and never reach
    // EXPECT_THROW.
    EXPECT_THROW(Give(Handler::None), std::logic_error);
    EXPECT_THROW(Give(Handler::OKButtonClick), std::logic_error);
}

}  // namespace
