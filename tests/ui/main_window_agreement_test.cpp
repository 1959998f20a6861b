// The real window and the plain controls are two forms of one window: the
// same commands on both leave every control the logic reaches in the same
// state.
#include <QTest>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/error_box.h"
#include "main_window_support.h"
#include "study/form1.h"
#include "study/plain_controls.h"
#include "support/sjis.h"

namespace main_window_test {
namespace {

using testing_support::Sj;

// What the study logic can read of a window's controls.
struct ControlState {
    std::vector<std::string> texts;  // caption, boxes, labels, BitBtn2's caption
    std::vector<bool> flags;         // box visibility, enabled buttons and items, N4's mark

    bool operator==(const ControlState&) const = default;
};

ControlState StateOf(const study::Controls& c) {
    ControlState s;
    s.texts = {c.Form1->Caption(),  c.Memo1->Text(),   c.Memo2->Text(),   c.Memo3->Text(),
               c.Label4->Caption(), c.nmon->Caption(), c.kmon->Caption(), c.zmon->Caption(),
               c.Panel4->Caption(), c.BitBtn2->Caption()};
    s.flags = {c.Memo1->Visible(),  c.Memo2->Visible(), c.Memo3->Visible(),  c.Susumeru->Enabled(),
               c.Miru->Enabled(),   c.Button2->Enabled(), c.Button3->Enabled(), c.Sakujo->Enabled(),
               c.BitBtn2->Enabled(), c.Modoru->Enabled(), c.N2->Enabled(),     c.N3->Enabled(),
               c.N4->Checked()};
    return s;
}

std::ostream& operator<<(std::ostream& os, const ControlState& s) {
    static const char* const kTexts[] = {"caption", "Memo1", "Memo2", "Memo3", "Label4",
                                         "nmon",    "kmon",  "zmon",  "Panel4", "BitBtn2"};
    for (std::size_t i = 0; i < s.texts.size(); ++i) os << kTexts[i] << "=\"" << s.texts[i] << "\" ";
    os << "flags=";
    for (bool f : s.flags) os << (f ? '1' : '0');
    return os;
}

class NoWindow : public app::IMainWindow {
public:
    void Close() override {}
};

// The plain form of the window, wired like the real one.
struct PlainWindow {
    explicit PlainWindow(const std::string& folder) {
        app::Services s;
        s.OpenDialog1 = &openDialog;
        s.SaveDialog1 = &saveDialog;
        s.FontDialog1 = &fontDialog;
        s.MainWindow = &window;
        s.UserTxtFolder = folder;
        commands = std::make_unique<app::FormCommands>(form, s);
        app::Guarded(messages, [this] { commands->FormCreate(); });
    }

    study::PlainControls controls;
    ScriptedMessages messages;
    study::StdRandom random;
    study::TForm1 form{controls.Bind(), messages, random};
    ScriptedFileDialog openDialog, saveDialog;
    ScriptedFontDialog fontDialog;
    NoWindow window;
    std::unique_ptr<app::FormCommands> commands;
};

struct Step {
    const char* name;
    std::function<void(study::TForm1&, app::FormCommands&)> run;
};

class MainWindowAgreement : public WindowTest {
protected:
    // Starts both forms with the scratch folder as it is, then runs `steps`
    // on both, comparing after start-up and after every step.
    void RunOnBoth(const std::vector<Step>& steps, const std::string& deck = "") {
        Build();
        PlainWindow plain(scratch.Folder());
        EXPECT_EQ(StateOf(window->Form().Ctl()), StateOf(plain.form.Ctl())) << "after start-up";
        EXPECT_EQ(messages.Errors(), plain.messages.Errors()) << "start-up's error boxes";
        for (const Step& step : steps) {
            if (!deck.empty()) {
                openDialog.replies.push_back(scratch.Path(deck));
                plain.openDialog.replies.push_back(scratch.Path(deck));
            }
            app::Guarded(messages, [&] { step.run(window->Form(), window->Commands()); });
            app::Guarded(plain.messages, [&] { step.run(plain.form, *plain.commands); });
            openDialog.replies.clear();
            plain.openDialog.replies.clear();
            EXPECT_EQ(StateOf(window->Form().Ctl()), StateOf(plain.form.Ctl())) << "after " << step.name;
            EXPECT_EQ(messages.Errors(), plain.messages.Errors()) << "error boxes after " << step.name;
        }
    }
};

const std::vector<Step> kStudy = {
    {"Load", [](study::TForm1&, app::FormCommands& c) { c.YomikomiClick(); }},
    {"Next", [](study::TForm1& f, app::FormCommands&) { f.SusumeruClick(); }},
    {"Show answer", [](study::TForm1& f, app::FormCommands&) { f.MiruClick(); }},
    {"Show explanation", [](study::TForm1& f, app::FormCommands&) { f.Button2Click(); }},
    {"display switch", [](study::TForm1& f, app::FormCommands&) { f.Button1Click(); }},
    {"Next", [](study::TForm1& f, app::FormCommands&) { f.SusumeruClick(); }},
    {"Next to the end", [](study::TForm1& f, app::FormCommands&) { f.SusumeruClick(); }},
    {"Back", [](study::TForm1& f, app::FormCommands&) { f.ModoruClick(); }},
    {"swap sides", [](study::TForm1& f, app::FormCommands&) { f.Button6Click(); }},
    {"random order", [](study::TForm1& f, app::FormCommands&) { f.N4Click(); }},
    {"Edit", [](study::TForm1& f, app::FormCommands&) { f.K3Click(); }},
    {"timer", [](study::TForm1& f, app::FormCommands&) { f.BitBtn2Click(); }},
};

TEST_F(MainWindowAgreement, WithoutUserTxt) {
    scratch.Write("deck.dat", DeckBytes({"Unit 1", "2", "20", "apple", Sj("りんご"), "a|b", "book",
                                         Sj("本"), "", "cat", Sj("猫"), "x"}));
    RunOnBoth(kStudy, "deck.dat");
}

TEST_F(MainWindowAgreement, WithAGoodUserTxt) {
    scratch.Write("user.txt", DeckBytes({"My caption", "4104", "Hello"}));
    RunOnBoth({});
}

// The start-up that stops at a bad user.txt leaves the design texts, box 1's
// "Memo1" among them.
TEST_F(MainWindowAgreement, AfterAFailedStartUp) {
    scratch.Write("user.txt", "only one line\r\n");
    scratch.Write("deck.dat", DeckBytes({"T", "1", "12", "q", "a", "n"}));
    RunOnBoth({kStudy[0], kStudy[1]}, "deck.dat");
    EXPECT_EQ(messages.Errors().size(), 1u);
}

}  // namespace
}  // namespace main_window_test
