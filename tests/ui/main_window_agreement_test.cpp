// The real window and the plain controls are two forms of one window: the
// same commands on both leave every control the logic reaches in the same
// state.
#include <QApplication>
#include <QTest>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/error_box.h"
#include "deck/code_page.h"
#include "main_window_support.h"
#include "study/form1.h"
#include "study/plain_controls.h"
#include "support/sjis.h"

namespace test {
namespace {

using test::Sj;

// What the study logic can read of a window's controls.
struct ControlState {
    std::vector<std::string> texts;  // caption, boxes, labels, BitBtn2's caption
    std::vector<bool> flags;         // box visibility, enabled buttons and items, N4's mark
    std::vector<study::FontSpec> fonts;  // the boxes' fonts, colour included
    std::string focus;                   // the control the logic last gave the focus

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
    s.fonts = {c.Memo1->Font(), c.Memo2->Font(), c.Memo3->Font()};
    return s;
}

std::ostream& operator<<(std::ostream& os, const ControlState& s) {
    static const char* const kTexts[] = {"caption", "Memo1", "Memo2", "Memo3", "Label4",
                                         "nmon",    "kmon",  "zmon",  "Panel4", "BitBtn2"};
    for (std::size_t i = 0; i < s.texts.size(); ++i) os << kTexts[i] << "=\"" << s.texts[i] << "\" ";
    os << "flags=";
    for (bool f : s.flags) os << (f ? '1' : '0');
    for (const study::FontSpec& f : s.fonts) os << " font=" << f.height << "px/" << std::hex << f.color << std::dec;
    return os << " focus=" << s.focus;
}

class NoWindow : public app::IMainWindow {
public:
    void Close() override {}
    void K7Click() override {}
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
        commands = std::make_unique<app::FileAndFontCommands>(form, s);
        app::Guarded(messages, [this] { commands->FormCreate(); });
    }

    study::PlainControls controls;
    CancellingMessages messages;
    study::StdRandom random;
    study::TForm1 form{controls.Binder(), messages, random};
    CancellingFileDialog openDialog, saveDialog;
    CancellingFontDialog fontDialog;
    NoWindow window;
    std::unique_ptr<app::FileAndFontCommands> commands;
};

struct Step {
    const char* name;
    std::function<void(study::TForm1&, app::FileAndFontCommands&)> run;
};

// The font every font command is answered with.
study::FontSpec ChosenFont() {
    study::FontSpec f;
    f.face = "Sans";
    f.height = 30;
    f.italic = true;
    f.color = 0x0000FF;
    return f;
}

class MainWindowAgreement : public WindowTest {
protected:
    // The real window's focus, by the control's name.
    std::string RealFocus() const {
        const QWidget* f = QApplication::focusWidget();
        return f != nullptr ? f->objectName().toStdString() : std::string();
    }
    ControlState Real() const {
        ControlState s = StateOf(window->Form().Ctl());
        s.focus = RealFocus();
        return s;
    }
    static ControlState Plain(const PlainWindow& plain) {
        ControlState s = StateOf(plain.form.Ctl());
        // The plain controls know no focus until a command moves it; the
        // window opens with it on its first Tab stop.
        s.focus = plain.controls.Focused().empty() ? "Yomikomi" : plain.controls.Focused();
        return s;
    }

    // Starts both forms with the scratch folder as it is, then runs `steps`
    // on both, comparing after start-up and after every step.
    void RunOnBoth(const std::vector<Step>& steps, const std::string& deck = "") {
        Build();
        ShowWindow();
        PlainWindow plain(scratch.Path().string());
        EXPECT_EQ(Real(), Plain(plain)) << "after start-up";
        EXPECT_EQ(messages.Errors(), plain.messages.Errors()) << "start-up's error boxes";
        for (const Step& step : steps) {
            if (!deck.empty()) {
                openDialog.replies.push_back(scratch.File(deck));
                plain.openDialog.replies.push_back(scratch.File(deck));
            }
            fontDialog.replies.push_back(ChosenFont());
            plain.fontDialog.replies.push_back(ChosenFont());
            // Every confirmation is answered Yes.
            messages.answers.push_back(study::Answer::Yes);
            plain.messages.answers.push_back(study::Answer::Yes);
            app::Guarded(messages, [&] { step.run(window->Form(), window->Commands()); });
            app::Guarded(plain.messages, [&] { step.run(plain.form, *plain.commands); });
            openDialog.replies.clear();
            plain.openDialog.replies.clear();
            fontDialog.replies.clear();
            plain.fontDialog.replies.clear();
            messages.answers.clear();
            plain.messages.answers.clear();
            EXPECT_EQ(Real(), Plain(plain)) << "after " << step.name;
            EXPECT_EQ(messages.Errors(), plain.messages.Errors()) << "error boxes after " << step.name;
        }
    }
};

// What a person types into the three boxes (one line each, "|" typed as it
// is).
void TypeCard(study::TForm1& f, const char* q, const char* a, const char* n) {
    f.Ctl().Memo1->SetText(q);
    f.Ctl().Memo2->SetText(a);
    f.Ctl().Memo3->SetText(n);
}

// Five ticks: with auto-advance on and the seconds box at 5, one step.
void FiveTicks(study::TForm1& f) {
    for (int i = 0; i < 5; ++i) f.Timer1Timer();
}

const std::vector<Step> kStudy = {
    {"Load", [](study::TForm1&, app::FileAndFontCommands& c) { c.YomikomiClick(); }},
    {"Next", [](study::TForm1& f, app::FileAndFontCommands&) { f.SusumeruClick(); }},
    {"Show answer", [](study::TForm1& f, app::FileAndFontCommands&) { f.MiruClick(); }},
    {"Show explanation", [](study::TForm1& f, app::FileAndFontCommands&) { f.Button2Click(); }},
    {"display switch", [](study::TForm1& f, app::FileAndFontCommands&) { f.Button1Click(); }},
    {"Next", [](study::TForm1& f, app::FileAndFontCommands&) { f.SusumeruClick(); }},
    {"Next to the end", [](study::TForm1& f, app::FileAndFontCommands&) { f.SusumeruClick(); }},
    {"Back", [](study::TForm1& f, app::FileAndFontCommands&) { f.ModoruClick(); }},
    {"swap sides", [](study::TForm1& f, app::FileAndFontCommands&) { f.Button6Click(); }},
    {"random order", [](study::TForm1& f, app::FileAndFontCommands&) { f.N4Click(); }},
    {"Memorised", [](study::TForm1& f, app::FileAndFontCommands&) { f.SakujoClick(); }},
    {"Edit", [](study::TForm1& f, app::FileAndFontCommands&) { f.K3Click(); }},
    {"type a card", [](study::TForm1& f, app::FileAndFontCommands&) { TypeCard(f, "new q", "new a|more", "n"); }},
    {"Add", [](study::TForm1& f, app::FileAndFontCommands&) { f.Add1Click(); }},
    {"Next onto the new card", [](study::TForm1& f, app::FileAndFontCommands&) { f.SusumeruClick(); }},
    {"type over it", [](study::TForm1& f, app::FileAndFontCommands&) { TypeCard(f, "changed q", "x", "y"); }},
    {"Change", [](study::TForm1& f, app::FileAndFontCommands&) { f.Change1Click(); }},
    {"Load again", [](study::TForm1&, app::FileAndFontCommands& c) { c.YomikomiClick(); }},
    {"timer", [](study::TForm1& f, app::FileAndFontCommands&) { f.BitBtn2Click(); }},
    {"five ticks", [](study::TForm1& f, app::FileAndFontCommands&) { FiveTicks(f); }},
    {"five ticks to the end", [](study::TForm1& f, app::FileAndFontCommands&) { FiveTicks(f); }},
    {"five ticks past it", [](study::TForm1& f, app::FileAndFontCommands&) { FiveTicks(f); }},
    {"timer off", [](study::TForm1& f, app::FileAndFontCommands&) { f.N3Click(); }},
    {"font of box 2", [](study::TForm1&, app::FileAndFontCommands& c) { c.K11Click(); }},
    {"font of box 3", [](study::TForm1&, app::FileAndFontCommands& c) { c.K1Click(); }},
    {"Load: sizes and box 1's colour", [](study::TForm1&, app::FileAndFontCommands& c) { c.YomikomiClick(); }},
    {"to the first question", [](study::TForm1& f, app::FileAndFontCommands&) { f.K5Click(); }},
    {"Back", [](study::TForm1& f, app::FileAndFontCommands&) { f.Button3Click(); }},
};

TEST_F(MainWindowAgreement, WithoutUserTxt) {
    scratch.Write("deck.dat", DeckBytes({"Unit 1", "2", "20", "apple", Sj("りんご"), "a|b", "book",
                                         Sj("本"), "", "cat", Sj("猫"), "x"}));
    RunOnBoth(kStudy, "deck.dat");
}

// A UTF-8 deck (its mark, characters code page 932 cannot hold, "|" after
// bytes that would be lead bytes there) and a UTF-8 user.txt: both forms
// speak UTF-8 alike.
TEST_F(MainWindowAgreement, WithAUtf8DeckAndUserTxt) {
    scratch.Write("user.txt", DeckBytes({"単語帳 😀", "4104", "ようこそ café"}));
    scratch.Write("deck.dat", "\xEF\xBB\xBF" + DeckBytes({"英単語 𠮷", "2", "20", "apple", "りんご", "ポ|b", "book",
                                                          "本", "", "cat", "猫", "😀"}));
    RunOnBoth(kStudy, "deck.dat");
    EXPECT_EQ(window->Form().CodePage, deck::CodePage::Utf8);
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
}  // namespace test
