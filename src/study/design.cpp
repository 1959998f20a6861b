#include "study/design.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <string>


namespace study::design {
namespace {

using color::kBlack;
using color::kGreen;
using color::kMaroon;
using color::kNavy;
using color::kOlive;
using color::kRed;
using color::kTeal;

constexpr Window F = Window::Form1;
constexpr Window A = Window::AboutBox;

constexpr Font kWindowFont{12};
constexpr Font kParent{};
constexpr Font kCounterFont{15, true};

// clang-format off
constexpr Control kRows[] = {
// window, name, role, kind, parent, rect, text, font, colour, enabled,
//   tab, tabIndex, hint, accessible name, description, presented,
//   shortcut shown, shortcut that runs, handler

// --- The main window ---
{F, "Form1", "the main window", Kind::Window, nullptr, {23, 43, 526, 338}, "☆Tavrin",
 kWindowFont, kMaroon, true, Tab::None, -1, nullptr,
 nullptr, "問題集の問題を一問ずつ表示して覚えるための画面", Presented::Plain, nullptr, nullptr, Handler::None},

{F, "Panel1", "frame of the question box", Kind::Panel, nullptr, {4, 1, 436, 91}, "",
 kParent, kInherit, true, Tab::None, -1, nullptr,
 "問題の欄", "問題を表示する枠", Presented::Group, nullptr, nullptr, Handler::None},
{F, "Memo1", "question box", Kind::Box, "Panel1", {4, 3, 428, 85}, "Memo1",
 {21, true}, kGreen, true, Tab::Stop, 6, nullptr,
 "問題", "問題の文。編集では新しい問題をここに入力します", Presented::Plain, nullptr, nullptr, Handler::None},
{F, "Panel2", "frame of the answer box", Kind::Panel, nullptr, {4, 95, 436, 91}, "",
 kParent, kInherit, true, Tab::None, -1, nullptr,
 "正解の欄", "正解を表示する枠", Presented::Group, nullptr, nullptr, Handler::None},
{F, "Memo2", "answer box", Kind::Box, "Panel2", {4, 4, 429, 84}, "  Box2\n\n\n\n",
 {16}, kMaroon, true, Tab::Stop, 7, nullptr,
 "正解", "問題の正解。正解表示で見えるようになります", Presented::Plain, nullptr, nullptr, Handler::None},
{F, "Panel3", "frame of the explanation box", Kind::Panel, nullptr, {4, 188, 436, 91}, "",
 kParent, kInherit, true, Tab::None, -1, nullptr,
 "解説の欄", "解説を表示する枠", Presented::Group, nullptr, nullptr, Handler::None},
{F, "Memo3", "explanation box", Kind::Box, "Panel3", {4, 3, 429, 85}, "  Box3\n\n",
 {16}, kNavy, true, Tab::Stop, 8, nullptr,
 "解説", "問題の解説。解説表示で見えるようになります", Presented::Plain, nullptr, nullptr, Handler::None},

{F, "Label4", "number of the card shown", Kind::Counter, nullptr, {450, 4, 51, 15}, "第   問",
 kCounterFont, kNavy, true, Tab::None, -1, nullptr,
 "問題番号", "表示している問題の番号", Presented::Counter, nullptr, nullptr, Handler::None},
{F, "nmon", "counter of unlearned cards", Kind::Counter, nullptr, {451, 25, 28, 15}, "000",
 kCounterFont, kRed, true, Tab::None, -1, nullptr,
 "未修の数", "まだ覚えていない問題の数", Presented::Counter, nullptr, nullptr, Handler::None},
{F, "kmon", "counter of memorised cards", Kind::Counter, nullptr, {451, 45, 28, 15}, "000",
 kCounterFont, kGreen, true, Tab::None, -1, nullptr,
 "完了の数", "記憶完了にした問題の数", Presented::Counter, nullptr, nullptr, Handler::None},
{F, "zmon", "counter of all cards", Kind::Counter, nullptr, {451, 64, 28, 15}, "000",
 kCounterFont, kOlive, true, Tab::None, -1, nullptr,
 "総数", "問題集にある問題の数", Presented::Counter, nullptr, nullptr, Handler::None},
{F, "Panel4", "status strip with the deck's title", Kind::Status, nullptr, {4, 315, 518, 21}, "Karteva",
 {12, true, true}, kTeal, true, Tab::None, -1, nullptr,
 "問題集の題名", "読み込んだ問題集の題名", Presented::Status, nullptr, nullptr, Handler::None},

{F, "ComboBox1", "seconds of the auto-advance timer", Kind::ComboBox, nullptr, {454, 95, 65, 20}, "5",
 kParent, kInherit, true, Tab::Skipped, 12, "タイマー秒数設定",
 "タイマー秒数", "自動表示で次の問題へ進むまでの秒数", Presented::Plain, nullptr, nullptr, Handler::None},
{F, "BitBtn2", "auto-advance on and off", Kind::Button, nullptr, {447, 120, 75, 26}, "Timer",
 kParent, kInherit, true, Tab::Skipped, 13, "自動表示タイマー",
 nullptr, "自動表示タイマーを始動または解除します", Presented::Plain, nullptr, nullptr, Handler::BitBtn2Click},
{F, "Button6", "swap of question and answer", Kind::Button, nullptr, {447, 150, 75, 26}, "英和／和英",
 kParent, kInherit, true, Tab::Skipped, 9, "英和・和英の切替えをします。",
 nullptr, "問題と正解を入れ替えます（英和・和英の切替え）", Presented::Plain, nullptr, nullptr, Handler::Button6Click},
{F, "Button1", "display mode", Kind::Button, nullptr, {447, 180, 75, 26}, "表示切替",
 kParent, kInherit, true, Tab::Skipped, 10, nullptr,
 nullptr, "問題だけ、問題と解説、全部の表示を順に切り替えます", Presented::Plain, nullptr, nullptr, Handler::Button1Click},
{F, "Miru", "reveal the answer", Kind::Button, nullptr, {447, 209, 75, 26}, "正解表示",
 kParent, kInherit, true, Tab::Stop, 3, "正解を見ますか。",
 nullptr, "正解を表示します", Presented::Plain, nullptr, nullptr, Handler::MiruClick},
{F, "Button2", "reveal the explanation", Kind::Button, nullptr, {447, 239, 75, 26}, "解説表示",
 kParent, kInherit, true, Tab::Stop, 2, nullptr,
 nullptr, "解説を表示します", Presented::Plain, nullptr, nullptr, Handler::Button2Click},
{F, "BitBtn1", "close the program", Kind::Button, nullptr, {4, 281, 80, 30}, "閉じる",
 kParent, kInherit, true, Tab::Skipped, 11, nullptr,
 nullptr, "プログラムを終了します。保存していない変更は失われます", Presented::Plain, nullptr, nullptr, Handler::CloseWindow},
{F, "Hozon", "Save", Kind::Button, nullptr, {86, 281, 80, 30}, "保存",
 kParent, kInherit, true, Tab::Stop, 5, "記憶完了の操作をしたら、終了前に必ず保存。",
 nullptr, "問題集をファイルに保存します", Presented::Plain, nullptr, nullptr, Handler::HozonClick},
{F, "Yomikomi", "Load", Kind::Button, nullptr, {167, 281, 80, 30}, "読込",
 kParent, kInherit, true, Tab::Stop, 0, "最初に、問題ファイルを読み込んで下さい",
 nullptr, "問題ファイルを読み込みます", Presented::Plain, nullptr, nullptr, Handler::YomikomiClick},
{F, "Button3", "Back", Kind::Button, nullptr, {249, 281, 80, 30}, "<<",
 kParent, kInherit, false, Tab::Skipped, 14, nullptr,
 "戻る", "前の問題に戻ります", Presented::Plain, nullptr, nullptr, Handler::Button3Click},
{F, "Sakujo", "Memorised", Kind::Button, nullptr, {331, 281, 94, 30}, "記憶完了(&Q)",
 kParent, kInherit, false, Tab::Stop, 4, nullptr,
 nullptr, "この問題を覚えたことにして、問題集の後ろへ回します", Presented::Plain, "Alt+Q", "Alt+Q", Handler::SakujoClick},
{F, "Susumeru", "Next, the default button", Kind::Button, nullptr, {427, 281, 94, 30}, ">>",
 {19, true}, kGreen, false, Tab::Stop, 1, "次へ進みます。",
 "次へ", "次の問題へ進みます", Presented::Plain, nullptr, nullptr, Handler::SusumeruClick},

{F, "MainMenu1", "the menu bar", Kind::MenuBar, nullptr, {}, "",
 kWindowFont, kInherit, true, Tab::None, -1, nullptr, nullptr, nullptr, Presented::Plain, nullptr, nullptr, Handler::None},
{F, "File1", "File menu", Kind::Menu, "MainMenu1", {}, "ファイル (&F)",
 kParent, kInherit, true, Tab::None, -1, nullptr, nullptr, nullptr, Presented::Plain, "Alt+F", "Alt+F", Handler::None},
{F, "Open1", "Load", Kind::MenuItem, "File1", {}, "&Load",
 kParent, kInherit, true, Tab::None, -1, nullptr, nullptr, nullptr, Presented::Plain, "Ctrl+L", "Ctrl+L", Handler::YomikomiClick},
{F, "K2", "Save", Kind::MenuItem, "File1", {}, "&Save",
 kParent, kInherit, true, Tab::None, -1, nullptr, nullptr, nullptr, Presented::Plain, "Ctrl+S", "Ctrl+S", Handler::HozonClick},
{F, "N1", "line above Exit", Kind::Separator, "File1", {}, "",
 kParent, kInherit, true, Tab::None, -1, nullptr, nullptr, nullptr, Presented::Plain, nullptr, nullptr, Handler::None},
{F, "Exit1", "Exit", Kind::MenuItem, "File1", {}, "終了",
 kParent, kInherit, true, Tab::None, -1, nullptr, nullptr, nullptr, Presented::Plain, "Ctrl+X", "Ctrl+X", Handler::TojiruClick},

{F, "edit", "Edit menu", Kind::Menu, "MainMenu1", {}, "編集 (&E)",
 kParent, kInherit, true, Tab::None, -1, nullptr, nullptr, nullptr, Presented::Plain, "Alt+E", "Alt+E", Handler::None},
{F, "K3", "Edit: empty boxes for a new card", Kind::MenuItem, "edit", {}, "&Edit",
 kParent, kInherit, true, Tab::None, -1, nullptr, nullptr, nullptr, Presented::Plain, "Ctrl+E", "Ctrl+E", Handler::K3Click},
{F, "Add1", "Add the typed card", Kind::MenuItem, "edit", {}, "&Add",
 kParent, kInherit, true, Tab::None, -1, nullptr, nullptr, nullptr, Presented::Plain, "Ctrl+A", "Ctrl+A", Handler::Add1Click},
{F, "Change1", "Change the card shown", Kind::MenuItem, "edit", {}, "&Change",
 kParent, kInherit, true, Tab::None, -1, nullptr, nullptr, nullptr, Presented::Plain, "Ctrl+C", "Ctrl+C", Handler::Change1Click},

{F, "K13", "Study menu", Kind::Menu, "MainMenu1", {}, "操 作 (&P) ",
 kParent, kInherit, true, Tab::None, -1, nullptr, nullptr, nullptr, Presented::Plain, "Alt+P", "Alt+P", Handler::None},
{F, "Modoru", "Back", Kind::MenuItem, "K13", {}, "戻る",
 kParent, kInherit, false, Tab::None, -1, nullptr, nullptr, nullptr, Presented::Plain, "Ctrl+R", "Ctrl+R", Handler::ModoruClick},
{F, "K12", "Next", Kind::MenuItem, "K13", {}, "進む",
 kParent, kInherit, true, Tab::None, -1, nullptr, nullptr, nullptr, Presented::Plain, "Ctrl+D", "Ctrl+D", Handler::SusumeruClick},
// Shows Ctrl+A, but the key finds Add1 first.
{F, "K8", "display mode", Kind::MenuItem, "K13", {}, "表示切替",
 kParent, kInherit, true, Tab::None, -1, nullptr, nullptr, nullptr, Presented::Plain, "Ctrl+A", nullptr, Handler::K8Click},
{F, "K4", "swap of question and answer", Kind::MenuItem, "K13", {}, "英和／和英切替え",
 kParent, kInherit, true, Tab::None, -1, nullptr, nullptr, nullptr, Presented::Plain, "Ctrl+W", "Ctrl+W", Handler::Button6Click},
{F, "K5", "back to the first card", Kind::MenuItem, "K13", {}, "問題の最初へ",
 kParent, kInherit, true, Tab::None, -1, nullptr, nullptr, nullptr, Presented::Plain, "Ctrl+G", "Ctrl+G", Handler::K5Click},
{F, "N2", "start the auto-advance timer", Kind::MenuItem, "K13", {}, "タイマー始動",
 kParent, kInherit, false, Tab::None, -1, nullptr, nullptr, nullptr, Presented::Plain, nullptr, nullptr, Handler::N2Click},
{F, "N3", "stop the auto-advance timer", Kind::MenuItem, "K13", {}, "タイマー解除",
 kParent, kInherit, false, Tab::None, -1, nullptr, nullptr, nullptr, Presented::Plain, nullptr, nullptr, Handler::N3Click},
{F, "N4", "random order on and off", Kind::MenuItem, "K13", {}, "ランダム表示",
 kParent, kInherit, true, Tab::None, -1, nullptr, nullptr, nullptr, Presented::Plain, nullptr, nullptr, Handler::N4Click},

{F, "K9", "Font menu", Kind::Menu, "MainMenu1", {}, "フォント",
 kParent, kInherit, true, Tab::None, -1, nullptr, nullptr, nullptr, Presented::Plain, nullptr, nullptr, Handler::None},
{F, "K10", "font of the question box", Kind::MenuItem, "K9", {}, "ボックス １",
 kParent, kInherit, true, Tab::None, -1, nullptr, nullptr, nullptr, Presented::Plain, nullptr, nullptr, Handler::K10Click},
{F, "K11", "font of the answer box", Kind::MenuItem, "K9", {}, "ボックス ２",
 kParent, kInherit, true, Tab::None, -1, nullptr, nullptr, nullptr, Presented::Plain, nullptr, nullptr, Handler::K11Click},
{F, "K1", "font of the explanation box", Kind::MenuItem, "K9", {}, "ボックス ３",
 kParent, kInherit, true, Tab::None, -1, nullptr, nullptr, nullptr, Presented::Plain, nullptr, nullptr, Handler::K1Click},

{F, "K6", "Notice menu", Kind::Menu, "MainMenu1", {}, "お知らせ",
 kParent, kInherit, true, Tab::None, -1, nullptr, nullptr, nullptr, Presented::Plain, nullptr, nullptr, Handler::None},
{F, "K7", "the About box", Kind::MenuItem, "K6", {}, "バージョン情報",
 kParent, kInherit, true, Tab::None, -1, nullptr, nullptr, nullptr, Presented::Plain, nullptr, nullptr, Handler::K7Click},

// --- The About box ---
{A, "AboutBox", "the About box", Kind::Window, nullptr, {0, 0, 335, 257}, "ﾊﾞｰｼﾞｮﾝ情報",
 kWindowFont, kInherit, true, Tab::None, -1, nullptr,
 nullptr, "プログラムの名前、版、作者と user.txt の内容", Presented::Plain, nullptr, nullptr, Handler::None},
{A, "Panel1", "frame of the About box's contents", Kind::Panel, nullptr, {8, 8, 321, 219}, "",
 kParent, kInherit, true, Tab::None, -1, nullptr,
 "バージョン情報の欄", "プログラムの情報を表示する枠", Presented::Group, nullptr, nullptr, Handler::None},
{A, "ProgramIcon", "the program's icon", Kind::Picture, "Panel1", {8, 8, 32, 32}, "",
 kParent, kInherit, true, Tab::None, -1, nullptr,
 "Karteva のアイコン", "アプリケーションのアイコン", Presented::Plain, nullptr, nullptr, Handler::None},
{A, "ProductName", "the program's name", Kind::Label, "Panel1", {91, 8, 128, 13}, "☆Karteva",
 {13, true}, kGreen, true, Tab::None, -1, nullptr,
 nullptr, "製品名", Presented::Plain, nullptr, nullptr, Handler::None},
{A, "Version", "the program's version", Kind::Label, "Panel1", {115, 24, 71, 13}, "Version 1.04",
 {13}, kNavy, true, Tab::None, -1, nullptr,
 nullptr, "版数", Presented::Plain, nullptr, nullptr, Handler::None},
{A, "Copyright", "the copyright notice", Kind::Label, "Panel1", {56, 39, 139, 13},
 "Copyright (C) 2026 Karteva developers",
 {13, false, true}, kBlack, true, Tab::None, -1, nullptr,
 nullptr, "著作権の表示", Presented::Plain, nullptr, nullptr, Handler::None},
// A reserved example domain until the program has a page of its own.
{A, "URLLabel1", "the author's web page", Kind::Link, "Panel1", {59, 56, 213, 12}, "https://karteva.example/",
 {12}, kMaroon, true, Tab::None, -1, nullptr,
 nullptr, "作者のウェブページ。マウスのボタンを押すと開きます", Presented::Link, nullptr, nullptr, Handler::None},
{A, "Memo1", "the text of user.txt", Kind::TextArea, "Panel1", {7, 73, 306, 138}, "Memo1",
 {12}, kBlack, true, Tab::Stop, 0, nullptr,
 "user.txt の内容", "user.txt の全文。書き換えても保存されません", Presented::Plain, nullptr, nullptr, Handler::None},
{A, "OKButton", "closes the About box", Kind::Button, nullptr, {123, 232, 75, 22}, "OK",
 kParent, kInherit, true, Tab::Stop, 1, nullptr,
 nullptr, "この画面を閉じます", Presented::Plain, nullptr, nullptr, Handler::OKButtonClick},
};
// clang-format on

constexpr bool IsRowOf(const Control& c, Window w) { return c.window == w; }

}  // namespace

std::span<const Control> Controls() { return kRows; }

std::span<const Control> ControlsOf(Window window) {
    const auto* first = std::find_if(std::begin(kRows), std::end(kRows),
                                     [&](const Control& c) { return IsRowOf(c, window); });
    const auto* last = std::find_if(first, std::end(kRows),
                                    [&](const Control& c) { return !IsRowOf(c, window); });
    return {first, last};
}

const Control* Find(Window window, std::string_view name) {
    for (const Control& c : ControlsOf(window)) {
        if (name == c.name) return &c;
    }
    return nullptr;
}

const Control& Row(Window window, std::string_view name) {
    if (const Control* c = Find(window, name)) return *c;
    throw std::logic_error("no control " + std::string(name) + " in the design");
}

std::vector<const Control*> TabOrder(Window window) {
    std::vector<const Control*> rows;
    for (const Control& c : ControlsOf(window)) {
        if (c.tab != Tab::None) rows.push_back(&c);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Control* a, const Control* b) {
        if ((a->tab == Tab::Stop) != (b->tab == Tab::Stop)) return a->tab == Tab::Stop;
        return a->tabIndex < b->tabIndex;
    });
    return rows;
}

FontSpec BoxFont(const Control& box) {
    FontSpec f;
    f.face = kDefaultFace;
    f.height = box.font.pixels;
    f.bold = box.font.bold;
    f.italic = box.font.italic;
    f.color = box.colour;
    f.charset = kCharsetShiftJis;
    return f;
}

}  // namespace study::design
