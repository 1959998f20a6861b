// A TForm1 on plain controls with scripted boxes and draws, the commands by
// name for scenario tables, and what a scenario expects to see afterwards.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "scripted.h"
#include "study/design.h"
#include "study/dispatch.h"
#include "study/form1.h"
#include "study/plain_controls.h"
#include "support/sjis.h"

namespace test {

// Every command a user can give the study logic, by a short name for the
// tests: the design's handler, which study::Run gives.
struct Cmd {
    study::design::Handler handler;
    const char* name;

    static const Cmd Next, Back, BackButton, First, Random, Display, DisplayMenu, ShowAnswer, ShowNote, Memorised, Swap, Edit, Add, Change, Tick, TimerButton, TimerOn, TimerOff;

    friend bool operator==(const Cmd& a, const Cmd& b) { return a.handler == b.handler; }
};
inline constexpr Cmd Cmd::Next{study::design::Handler::SusumeruClick, "Next"};
inline constexpr Cmd Cmd::Back{study::design::Handler::ModoruClick, "Back"};
inline constexpr Cmd Cmd::BackButton{study::design::Handler::Button3Click, "BackButton"};
inline constexpr Cmd Cmd::First{study::design::Handler::K5Click, "First"};
inline constexpr Cmd Cmd::Random{study::design::Handler::N4Click, "Random"};
inline constexpr Cmd Cmd::Display{study::design::Handler::Button1Click, "Display"};
inline constexpr Cmd Cmd::DisplayMenu{study::design::Handler::K8Click, "DisplayMenu"};
inline constexpr Cmd Cmd::ShowAnswer{study::design::Handler::MiruClick, "ShowAnswer"};
inline constexpr Cmd Cmd::ShowNote{study::design::Handler::Button2Click, "ShowNote"};
inline constexpr Cmd Cmd::Memorised{study::design::Handler::SakujoClick, "Memorised"};
inline constexpr Cmd Cmd::Swap{study::design::Handler::Button6Click, "Swap"};
inline constexpr Cmd Cmd::Edit{study::design::Handler::K3Click, "Edit"};
inline constexpr Cmd Cmd::Add{study::design::Handler::Add1Click, "Add"};
inline constexpr Cmd Cmd::Change{study::design::Handler::Change1Click, "Change"};
inline constexpr Cmd Cmd::Tick{study::design::Handler::Timer1Timer, "Tick"};
inline constexpr Cmd Cmd::TimerButton{study::design::Handler::BitBtn2Click, "TimerButton"};
inline constexpr Cmd Cmd::TimerOn{study::design::Handler::N2Click, "TimerOn"};
inline constexpr Cmd Cmd::TimerOff{study::design::Handler::N3Click, "TimerOff"};
inline constexpr Cmd kAllCommands[] = {
    Cmd::Next,   Cmd::Back,      Cmd::BackButton, Cmd::First,       Cmd::Random,  Cmd::Display,
    Cmd::DisplayMenu, Cmd::ShowAnswer, Cmd::ShowNote, Cmd::Memorised, Cmd::Swap, Cmd::Edit,
    Cmd::Add,    Cmd::Change,    Cmd::Tick,       Cmd::TimerButton, Cmd::TimerOn, Cmd::TimerOff,
};

inline const char* Name(Cmd c) { return c.name; }
inline void Run(study::TForm1& form, Cmd c) { study::Run(c.handler, form); }

// title, count, font size, then question, answer and explanation of each card.
std::vector<std::string> MakeDeck(const std::string& count,
                                  const std::vector<std::array<std::string, 3>>& cards,
                                  const std::string& title = "Unit 1",
                                  const std::string& size = "12");

inline const std::string kBaseCaption = "Base ";
inline const std::string kDeckPath = "/decks/unit1.dat";

struct Study {
    study::PlainControls ctl;
    StudyMessages messages;
    ScriptedRandom random;
    study::TForm1 form{ctl.Binder(), messages, random};

    Study();
    // As start-up leaves the window: caption, greeting, the deck "", "0", "",
    // BitBtn2 disabled.
    void Start();
    // As Load leaves the window after reading `lines` from kDeckPath.
    void Load(const std::vector<std::string>& lines);
    void Do(const std::vector<Cmd>& commands);
    void Ticks(int n);

    std::vector<std::string> Lines() const { return form.Deck.Lines(); }
    static std::vector<std::string> Shown(const study::PlainBox& box) {
        return box.DisplayedLines();
    }
    // Puts `lines` into the box as the user would type them.
    static void Type(study::PlainBox& box, const std::vector<std::string>& lines);
};

using Lines = std::vector<std::string>;
// Confirmations as (text, caption), in the order asked.
using AskedList = std::vector<std::pair<std::string, std::string>>;

// What a scenario expects; only the fields given are checked.
struct Expect {
    std::optional<Lines> deck = {};
    std::optional<std::string> label4 = {};
    std::optional<std::string> nmon = {};
    std::optional<std::string> kmon = {};
    std::optional<std::string> zmon = {};
    std::optional<Lines> memo1 = {};
    std::optional<Lines> memo2 = {};
    std::optional<Lines> memo3 = {};
    // Memo1, Memo2, Memo3
    std::optional<std::array<bool, 3>> visible = {};
    std::optional<std::string> focus = {};
    std::optional<int> cardIndex = {};
    std::optional<int> questionNo = {};
    std::optional<bool> sakujo = {};
    std::optional<bool> miru = {};
    std::optional<bool> button2 = {};
    std::optional<std::string> caption = {};
    std::optional<std::string> deckFileName = {};
    std::optional<int> displayMode = {};
    std::optional<int> autoOn = {};
    std::optional<std::string> bitBtn2 = {};  // caption
    std::optional<bool> n4Checked = {};
    // Each confirmation's text and caption, in order.
    std::optional<AskedList> asked = {};
};

void Check(const Study& s, const Expect& e);

struct Scenario {
    std::string name = {};
    Lines deck = {};
    std::vector<Cmd> commands = {};
    std::deque<study::Answer> answers = {};
    std::deque<std::uint32_t> draws = {};
    std::string period = "5";  // text of ComboBox1
    Expect expect = {};
};

// `n` times the command `c`, for scenario tables.
std::vector<Cmd> Times(int n, Cmd c);
// The commands of each list, one list after the other.
std::vector<Cmd> Then(std::initializer_list<std::vector<Cmd>> parts);

// Loads the scenario's deck, runs its commands and checks what it expects.
void RunScenario(const Scenario& sc);

}  // namespace test
