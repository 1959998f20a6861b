/*
 * Lays out both windows as constant rows and answers questions about them. BothWindows joins the
 * two row arrays at compile time into kRows, marking each row with its window; from then on the
 * table is read-only, so there is no shared state to guard and no order of calls to keep.
 * ControlsOf cuts one window's run out of kRows, and Find, Row, TabOrder and KeyThatRuns all
 * search through it. PresentedAs and BoxFont work from their argument alone. The rows' order
 * carries meaning: it keeps each window's rows together, and it decides which of two menu items
 * with the same shortcut gets the key.
 */
#include "study/design.h"

#include <algorithm>
#include <array>
#include <cstddef>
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

// Regular weight, 12 pixels high. The two window rows and the menu bar name it; a row that leaves
// its font out has pixels 0, which stands for the parent's font, so changing this size also
// reaches the controls that inherit it.
constexpr Font kWindowFont{12};
// Bold, 15 pixels high, shared by the four Kind::Counter rows (Label4, nmon, kmon and zmon) so
// that the number column keeps one look. Their rectangles are 15 pixels high as well, so a larger
// font here needs taller rectangles there.
constexpr Font kCounterFont{15, true};

// Each row says what the control is; where it sits and how it looks at
// start; how it takes the focus; what the accessibility layer tells of it;
// and its key and command. A field left out keeps its default (design.h).
// clang-format off
// The main window, Form1.
constexpr Control kForm1Rows[] = {
{.name = "Form1", .role = "the main window", .kind = Kind::Window,
 .rect = {23, 43, 526, 338}, .text = "☆Tavrin", .font = kWindowFont, .colour = kMaroon,
 .description = "問題集の問題を一問ずつ表示して覚えるための画面"},

{.name = "Panel1", .role = "frame of the question box", .kind = Kind::Panel,
 .rect = {4, 1, 436, 91},
 .accessibleName = "問題の欄", .description = "問題を表示する枠"},
{.name = "Memo1", .role = "question box", .kind = Kind::Box, .parent = "Panel1",
 .rect = {4, 3, 428, 85}, .text = "Memo1", .font = {21, true}, .colour = kGreen,
 .tab = Tab::Stop, .tabIndex = 6,
 .accessibleName = "問題", .description = "問題の文。編集では新しい問題をここに入力します"},
{.name = "Panel2", .role = "frame of the answer box", .kind = Kind::Panel,
 .rect = {4, 95, 436, 91},
 .accessibleName = "正解の欄", .description = "正解を表示する枠"},
{.name = "Memo2", .role = "answer box", .kind = Kind::Box, .parent = "Panel2",
 .rect = {4, 4, 429, 84}, .text = "  Box2\n\n\n\n", .font = {16}, .colour = kMaroon,
 .tab = Tab::Stop, .tabIndex = 7,
 .accessibleName = "正解", .description = "問題の正解。正解表示で見えるようになります"},
{.name = "Panel3", .role = "frame of the explanation box", .kind = Kind::Panel,
 .rect = {4, 188, 436, 91},
 .accessibleName = "解説の欄", .description = "解説を表示する枠"},
{.name = "Memo3", .role = "explanation box", .kind = Kind::Box, .parent = "Panel3",
 .rect = {4, 3, 429, 85}, .text = "  Box3\n\n", .font = {16}, .colour = kNavy,
 .tab = Tab::Stop, .tabIndex = 8,
 .accessibleName = "解説", .description = "問題の解説。解説表示で見えるようになります"},

{.name = "Label4", .role = "number of the card shown", .kind = Kind::Counter,
 .rect = {450, 4, 51, 15}, .text = "第   問", .font = kCounterFont, .colour = kNavy,
 .accessibleName = "問題番号", .description = "表示している問題の番号"},
{.name = "nmon", .role = "counter of unlearned cards", .kind = Kind::Counter,
 .rect = {451, 25, 28, 15}, .text = "000", .font = kCounterFont, .colour = kRed,
 .accessibleName = "未修の数", .description = "まだ覚えていない問題の数"},
{.name = "kmon", .role = "counter of memorised cards", .kind = Kind::Counter,
 .rect = {451, 45, 28, 15}, .text = "000", .font = kCounterFont, .colour = kGreen,
 .accessibleName = "完了の数", .description = "記憶完了にした問題の数"},
{.name = "zmon", .role = "counter of all cards", .kind = Kind::Counter,
 .rect = {451, 64, 28, 15}, .text = "000", .font = kCounterFont, .colour = kOlive,
 .accessibleName = "総数", .description = "問題集にある問題の数"},
{.name = "Panel4", .role = "status strip with the deck's title", .kind = Kind::Status,
 .rect = {4, 315, 518, 21}, .text = "Karteva", .font = {12, true, true}, .colour = kTeal,
 .accessibleName = "問題集の題名", .description = "読み込んだ問題集の題名"},

{.name = "ComboBox1", .role = "seconds of the auto-advance timer", .kind = Kind::ComboBox,
 .rect = {454, 95, 65, 20}, .text = "5",
 .tab = Tab::Skipped, .tabIndex = 12, .hint = "タイマー秒数設定",
 .accessibleName = "タイマー秒数", .description = "自動表示で次の問題へ進むまでの秒数"},
{.name = "BitBtn2", .role = "auto-advance on and off", .kind = Kind::Button,
 .rect = {447, 120, 75, 26}, .text = "Timer",
 .tab = Tab::Skipped, .tabIndex = 13, .hint = "自動表示タイマー",
 .description = "自動表示タイマーを始動または解除します",
 .handler = Handler::BitBtn2Click},
{.name = "Button6", .role = "swap of question and answer", .kind = Kind::Button,
 .rect = {447, 150, 75, 26}, .text = "英和／和英",
 .tab = Tab::Skipped, .tabIndex = 9, .hint = "英和・和英の切替えをします。",
 .description = "問題と正解を入れ替えます（英和・和英の切替え）",
 .handler = Handler::Button6Click},
{.name = "Button1", .role = "display mode", .kind = Kind::Button,
 .rect = {447, 180, 75, 26}, .text = "表示切替",
 .tab = Tab::Skipped, .tabIndex = 10,
 .description = "問題だけ、問題と解説、全部の表示を順に切り替えます",
 .handler = Handler::Button1Click},
{.name = "Miru", .role = "reveal the answer", .kind = Kind::Button,
 .rect = {447, 209, 75, 26}, .text = "正解表示",
 .tab = Tab::Stop, .tabIndex = 3, .hint = "正解を見ますか。",
 .description = "正解を表示します",
 .handler = Handler::MiruClick},
{.name = "Button2", .role = "reveal the explanation", .kind = Kind::Button,
 .rect = {447, 239, 75, 26}, .text = "解説表示",
 .tab = Tab::Stop, .tabIndex = 2,
 .description = "解説を表示します",
 .handler = Handler::Button2Click},
{.name = "BitBtn1", .role = "close the program", .kind = Kind::Button,
 .rect = {4, 281, 80, 30}, .text = "閉じる", .picture = Picture::Close,
 .tab = Tab::Skipped, .tabIndex = 11,
 .description = "プログラムを終了します。保存していない変更は失われます",
 .handler = Handler::CloseWindow},
{.name = "Hozon", .role = "Save", .kind = Kind::Button,
 .rect = {86, 281, 80, 30}, .text = "保存", .picture = Picture::Hozon,
 .tab = Tab::Stop, .tabIndex = 5, .hint = "記憶完了の操作をしたら、終了前に必ず保存。",
 .description = "問題集をファイルに保存します",
 .handler = Handler::HozonClick},
{.name = "Yomikomi", .role = "Load", .kind = Kind::Button,
 .rect = {167, 281, 80, 30}, .text = "読込", .picture = Picture::Yomikomi,
 .tab = Tab::Stop, .tabIndex = 0, .hint = "最初に、問題ファイルを読み込んで下さい",
 .description = "問題ファイルを読み込みます",
 .handler = Handler::YomikomiClick},
{.name = "Button3", .role = "Back", .kind = Kind::Button,
 .rect = {249, 281, 80, 30}, .text = "<<", .enabled = false,
 .tab = Tab::Skipped, .tabIndex = 14,
 .accessibleName = "戻る", .description = "前の問題に戻ります",
 .handler = Handler::Button3Click},
{.name = "Sakujo", .role = "Memorised", .kind = Kind::Button,
 .rect = {331, 281, 94, 30}, .text = "記憶完了(&Q)", .picture = Picture::Sakujo, .enabled = false,
 .tab = Tab::Stop, .tabIndex = 4,
 .description = "この問題を覚えたことにして、問題集の後ろへ回します",
 .shortcut = "Alt+Q", .handler = Handler::SakujoClick},
{.name = "Susumeru", .role = "Next, the default button", .kind = Kind::Button,
 .rect = {427, 281, 94, 30}, .text = ">>", .font = {19, true}, .colour = kGreen, .enabled = false,
 .tab = Tab::Stop, .tabIndex = 1, .hint = "次へ進みます。",
 .accessibleName = "次へ", .description = "次の問題へ進みます",
 .handler = Handler::SusumeruClick},

{.name = "MainMenu1", .role = "the menu bar", .kind = Kind::MenuBar,
 .font = kWindowFont},
{.name = "File1", .role = "File menu", .kind = Kind::Menu, .parent = "MainMenu1",
 .text = "ファイル (&F)",
 .shortcut = "Alt+F"},
{.name = "Open1", .role = "Load", .kind = Kind::MenuItem, .parent = "File1",
 .text = "&Load",
 .shortcut = "Ctrl+L", .handler = Handler::YomikomiClick},
{.name = "K2", .role = "Save", .kind = Kind::MenuItem, .parent = "File1",
 .text = "&Save",
 .shortcut = "Ctrl+S", .handler = Handler::HozonClick},
{.name = "N1", .role = "line above Exit", .kind = Kind::Separator, .parent = "File1"},
{.name = "Exit1", .role = "Exit", .kind = Kind::MenuItem, .parent = "File1",
 .text = "終了",
 .shortcut = "Ctrl+X", .handler = Handler::TojiruClick},

{.name = "edit", .role = "Edit menu", .kind = Kind::Menu, .parent = "MainMenu1",
 .text = "編集 (&E)",
 .shortcut = "Alt+E"},
{.name = "K3", .role = "Edit: empty boxes for a new card", .kind = Kind::MenuItem, .parent = "edit",
 .text = "&Edit",
 .shortcut = "Ctrl+E", .handler = Handler::K3Click},
{.name = "Add1", .role = "Add the typed card", .kind = Kind::MenuItem, .parent = "edit",
 .text = "&Add",
 .shortcut = "Ctrl+A", .handler = Handler::Add1Click},
{.name = "Change1", .role = "Change the card shown", .kind = Kind::MenuItem, .parent = "edit",
 .text = "&Change",
 .shortcut = "Ctrl+C", .handler = Handler::Change1Click},

{.name = "K13", .role = "Study menu", .kind = Kind::Menu, .parent = "MainMenu1",
 .text = "操 作 (&P) ",
 .shortcut = "Alt+P"},
{.name = "Modoru", .role = "Back", .kind = Kind::MenuItem, .parent = "K13",
 .text = "戻る", .enabled = false,
 .shortcut = "Ctrl+R", .handler = Handler::ModoruClick},
{.name = "K12", .role = "Next", .kind = Kind::MenuItem, .parent = "K13",
 .text = "進む",
 .shortcut = "Ctrl+D", .handler = Handler::SusumeruClick},
// Shows Ctrl+A, but the key finds Add1 first.
{.name = "K8", .role = "display mode", .kind = Kind::MenuItem, .parent = "K13",
 .text = "表示切替",
 .shortcut = "Ctrl+A", .handler = Handler::K8Click},
{.name = "K4", .role = "swap of question and answer", .kind = Kind::MenuItem, .parent = "K13",
 .text = "英和／和英切替え",
 .shortcut = "Ctrl+W", .handler = Handler::Button6Click},
{.name = "K5", .role = "back to the first card", .kind = Kind::MenuItem, .parent = "K13",
 .text = "問題の最初へ",
 .shortcut = "Ctrl+G", .handler = Handler::K5Click},
{.name = "N2", .role = "start the auto-advance timer", .kind = Kind::MenuItem, .parent = "K13",
 .text = "タイマー始動", .enabled = false,
 .handler = Handler::N2Click},
{.name = "N3", .role = "stop the auto-advance timer", .kind = Kind::MenuItem, .parent = "K13",
 .text = "タイマー解除", .enabled = false,
 .handler = Handler::N3Click},
{.name = "N4", .role = "random order on and off", .kind = Kind::MenuItem, .parent = "K13",
 .text = "ランダム表示",
 .handler = Handler::N4Click},

{.name = "K9", .role = "Font menu", .kind = Kind::Menu, .parent = "MainMenu1",
 .text = "フォント"},
{.name = "K10", .role = "font of the question box", .kind = Kind::MenuItem, .parent = "K9",
 .text = "ボックス １",
 .handler = Handler::K10Click},
{.name = "K11", .role = "font of the answer box", .kind = Kind::MenuItem, .parent = "K9",
 .text = "ボックス ２",
 .handler = Handler::K11Click},
{.name = "K1", .role = "font of the explanation box", .kind = Kind::MenuItem, .parent = "K9",
 .text = "ボックス ３",
 .handler = Handler::K1Click},

{.name = "K6", .role = "Notice menu", .kind = Kind::Menu, .parent = "MainMenu1",
 .text = "お知らせ"},
{.name = "K7", .role = "the About box", .kind = Kind::MenuItem, .parent = "K6",
 .text = "バージョン情報",
 .handler = Handler::K7Click},
};

// The About box.
constexpr Control kAboutBoxRows[] = {
{.name = "AboutBox", .role = "the About box", .kind = Kind::Window,
 .rect = {0, 0, 335, 257}, .text = "ﾊﾞｰｼﾞｮﾝ情報", .font = kWindowFont,
 .description = "プログラムの名前、版、作者と user.txt の内容"},
{.name = "Panel1", .role = "frame of the About box's contents", .kind = Kind::Panel,
 .rect = {8, 8, 321, 219},
 .accessibleName = "バージョン情報の欄", .description = "プログラムの情報を表示する枠"},
{.name = "ProgramIcon", .role = "the program's icon", .kind = Kind::Picture, .parent = "Panel1",
 .rect = {8, 8, 32, 32},
 .accessibleName = "Karteva のアイコン", .description = "アプリケーションのアイコン"},
{.name = "ProductName", .role = "the program's name", .kind = Kind::Label, .parent = "Panel1",
 .rect = {91, 8, 128, 13}, .text = "☆Karteva", .font = {13, true}, .colour = kGreen,
 .description = "製品名"},
{.name = "Version", .role = "the program's version", .kind = Kind::Label, .parent = "Panel1",
 .rect = {115, 24, 71, 13}, .text = "Version 1.04", .font = {13}, .colour = kNavy,
 .description = "版数"},
{.name = "Copyright", .role = "the copyright notice", .kind = Kind::Label, .parent = "Panel1",
 .rect = {56, 39, 139, 13}, .text = "Copyright (C) 2026 Karteva developers", .font = {13, false, true}, .colour = kBlack,
 .description = "著作権の表示"},
// A reserved example domain until the program has a page of its own.
{.name = "URLLabel1", .role = "the author's web page", .kind = Kind::Link, .parent = "Panel1",
 .rect = {59, 56, 213, 12}, .text = "https://karteva.example/", .font = {12}, .colour = kMaroon,
 .description = "作者のウェブページ。マウスのボタンを押すと開きます"},
{.name = "Memo1", .role = "the text of user.txt", .kind = Kind::TextArea, .parent = "Panel1",
 .rect = {7, 73, 306, 138}, .text = "Memo1", .font = {12}, .colour = kBlack,
 .tab = Tab::Stop, .tabIndex = 0,
 .accessibleName = "user.txt の内容", .description = "user.txt の全文。書き換えても保存されません"},
{.name = "OKButton", .role = "closes the About box", .kind = Kind::Button,
 .rect = {123, 232, 75, 22}, .text = "OK",
 .tab = Tab::Stop, .tabIndex = 1,
 .description = "この画面を閉じます",
 .handler = Handler::OKButtonClick},
};
// clang-format on

// Both windows' rows in one array, each row told its window.
template <std::size_t N, std::size_t M>
constexpr std::array<Control, N + M> BothWindows(const Control (&form1)[N], const Control (&about)[M]) {
    // N and M are deduced from the two arrays, so a new row needs no count changed anywhere. The
    // braces give every element a defined value before it is overwritten, including kind, the one
    // field of Control without a default.
    std::array<Control, N + M> rows{};
    // One index runs on through both loops, so the About box's rows start at N, right behind the
    // main window's last row, and the array is exactly full at the end.
    std::size_t at = 0;
    // Copies each row, because the source array is const and the window has to be written into it.
    for (Control row : form1) {
        row.window = Window::Form1;
        rows[at++] = row;
    }
    for (Control row : about) {
        // Without this the row would keep the default Window::Form1, and the About box's Panel1
        // and Memo1 would then be taken for second controls of those names in the main window.
        row.window = Window::AboutBox;
        rows[at++] = row;
    }
    return rows;
}

// Evaluated by the compiler, so the table is ready before any code runs, static initialisers
// included. It has static storage, which is why spans and pointers into it may be kept for the
// whole run.
constexpr auto kRows = BothWindows(kForm1Rows, kAboutBoxRows);

// Tests the window that BothWindows wrote into the row. ControlsOf uses it both ways round: to
// find where a window's run starts and where it stops.
constexpr bool IsRowOf(const Control& c, Window w) { return c.window == w; }

}  // namespace

// A view of kRows, not a copy: the addresses of its rows are the same at each call, which
// KeyThatRuns depends on.
std::span<const Control> Controls() { return kRows; }

// Finds the window's first row, then the first row after it that belongs to another window, and
// returns what lies between. This is right only while each window's rows stand together in kRows;
// a row placed outside its window's run would be left out.
std::span<const Control> ControlsOf(Window window) {
    const std::span<const Control> all = kRows;
    const auto first = std::find_if(all.begin(), all.end(), [&](const Control& c) { return IsRowOf(c, window); });
    // Starts at first, not at the beginning of the table: for the About box a search from the
    // beginning would stop at once on a main window row, before the run has even started. For the
    // window whose rows come last, nothing is found and the run reaches to the end of the table.
    const auto last = std::find_if(first, all.end(), [&](const Control& c) { return !IsRowOf(c, window); });
    // A window without rows gives two equal iterators and so an empty span, over which the
    // callers' loops simply do nothing.
    return {first, last};
}

// Looks through the given window's rows one by one. The window is part of the key because names
// repeat between windows: Panel1 and Memo1 exist in both, and Memo1 is the question box in one and
// the text of user.txt in the other.
const Control* Find(Window window, std::string_view name) {
    for (const Control& c : ControlsOf(window)) {
        // Compares the characters, not the pointers, and case counts: the Edit menu is "edit", so
        // "Edit" finds nothing. Each row must have a name, since a null one cannot be compared.
        // The pointer returned leads into kRows and stays valid.
        if (name == c.name) return &c;
    }
    return nullptr;
}

// Turns Find's null into an exception, so that a mistyped or renamed control shows up at its first
// use with its name in the message. Use Find where a missing name is an ordinary outcome.
const Control& Row(Window window, std::string_view name) {
    if (const Control* c = Find(window, name)) return *c;
    throw std::logic_error("no control " + std::string(name) + " in the design");
}

// Collects pointers to the rows that can take the focus and sorts those, leaving the table in its
// building order. For the main window the result starts Yomikomi (0), Susumeru (1), Button2 (2),
// and ends with the skipped BitBtn2 (13) and Button3 (14).
std::vector<const Control*> TabOrder(Window window) {
    std::vector<const Control*> rows;
    for (const Control& c : ControlsOf(window)) {
        // Takes the address of the row in kRows, as c is a reference; a copy in the loop would
        // leave dangling pointers.
        if (c.tab != Tab::None) rows.push_back(&c);
    }
    // Stable, so two rows of the same group with equal indexes keep their table order. A row that
    // sets tab but leaves tabIndex at -1 comes first in its group.
    std::stable_sort(rows.begin(), rows.end(), [](const Control* a, const Control* b) {
        // The group decides before the index: a skipped control comes after every stop even if its
        // tabIndex is lower.
        if ((a->tab == Tab::Stop) != (b->tab == Tab::Stop)) return a->tab == Tab::Stop;
        return a->tabIndex < b->tabIndex;
    });
    return rows;
}

// The presentation is derived from the kind, so rows don't state it and the two cannot disagree.
Presented PresentedAs(Kind kind) {
    switch (kind) {
        case Kind::Panel: return Presented::Group;
        case Kind::Counter: return Presented::Counter;
        case Kind::Status: return Presented::Status;
        case Kind::Link: return Presented::Link;
        // The remaining kinds are listed instead of being left to a default label, so that a
        // compiler that warns about unhandled enumerators points here when a kind is added.
        case Kind::Window:
        case Kind::Box:
        case Kind::TextArea:
        case Kind::Label:
        case Kind::Picture:
        case Kind::ComboBox:
        case Kind::Button:
        case Kind::Menu:
        case Kind::MenuItem:
        case Kind::MenuBar:
        case Kind::Separator:
            break;
    }
    return Presented::Plain;
}

// Settles which menu item gets a key that several show: the first in table order. Add1 and K8 both
// show Ctrl+A; for Add1 the search reaches the row itself and returns "Ctrl+A", for K8 it meets
// Add1 first and returns null. Pass a row of the table itself, not a copy: a copy's address
// matches no row, so the search would run on to the original, take it for an earlier item with the
// same key and return null.
const char* KeyThatRuns(const Control& row) {
    // Menus and buttons leave here with their shortcut unexamined, such as Alt+F of File1 or Alt+Q
    // of Sakujo. A null shortcut must leave here too, because the comparison below reads its
    // characters.
    if (row.shortcut == nullptr || row.kind != Kind::MenuItem) return row.shortcut;
    for (const Control& earlier : ControlsOf(row.window)) {
        // Compares addresses, so that rows after this one, which have no claim before it, are not
        // looked at.
        if (&earlier == &row) break;
        // Only menu items compete, so a button or menu showing the same key does not take it from
        // an item. The view makes this a comparison of text; two bare pointers could differ even
        // for equal shortcuts.
        if (earlier.kind == Kind::MenuItem && earlier.shortcut != nullptr &&
            std::string_view(earlier.shortcut) == row.shortcut) {
            return nullptr;
        }
    }
    return row.shortcut;
}

// Builds the font from the row alone, without looking up the parent: a row with pixels 0 or colour
// kInherit would pass those markers on as if they were real values. Memo1 to Memo3 set both;
// Memo1, for example, gives height 21, bold, green.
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
