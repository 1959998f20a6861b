// The design of the program's two windows, as one table of plain data: one
// row per control and per menu item, holding everything the window, the
// plain controls, the key dispatcher, the hints and the accessibility layer
// need to know about it. Adding a control is one row here and its handler.
//
// Texts are UTF-8, as a person reads them; the form in a deck's code page
// comes from deck::FromUtf8.
#pragma once

#include <cstdint>
#include <span>
#include <vector>
#include <string_view>

#include "study/font.h"

namespace study::design {

enum class Window { Form1, AboutBox };

enum class Kind {
    Window,     // the window itself
    Panel,      // a frame around other controls
    Box,        // a multi-line text box of the study logic (Memo1 to Memo3)
    TextArea,   // a multi-line text area of its own (the About box's Memo1)
    Label,      // a one-line caption on the window's background
    Counter,    // a label that shows a count
    Status,     // the status strip
    Picture,    // an image
    Link,       // a label that opens its address
    ComboBox,   // the editable seconds box
    Button,
    Menu,       // a menu of the menu bar
    MenuItem,
    MenuBar,    // the window's menu bar
    Separator,  // a line between menu items
};

// How a control takes the keyboard focus.
enum class Tab {
    None,     // never
    Stop,     // Tab reaches it, in the order of `tabIndex`
    Skipped,  // Tab passes over it; a click gives it the focus
};

// How the accessibility layer presents a control, beyond its class; it
// follows from the control's kind (PresentedAs).
enum class Presented {
    Plain,    // the toolkit's own interface, with the name and description
    Group,    // a panel that frames other controls
    Counter,  // a count: its name reads the count too
    Status,   // the status strip: its name reads the deck title too
    Link,     // a link named by its address
};

// The picture a button shows beside its caption: the toolkit's close
// icon, or one of the program's own drawn pictures.
enum class Picture { None, Close, Hozon, Yomikomi, Sakujo };

// The command a control runs when it is clicked or its item chosen.
enum class Handler {
    None,
    YomikomiClick, HozonClick, TojiruClick, K10Click, K11Click, K1Click, K7Click,
    SusumeruClick, Button3Click, ModoruClick, K5Click, N4Click, Button1Click, K8Click,
    MiruClick, Button2Click, SakujoClick, Button6Click, K3Click, Add1Click, Change1Click,
    BitBtn2Click, N2Click, N3Click,
    Timer1Timer,   // the timer's tick; no control's row runs it
    CloseWindow,   // closes the window as its title bar does
    OKButtonClick,
};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Colours as 0xRRGGBB; kInherit takes the parent's.
inline constexpr std::uint32_t kInherit = 0xFFFFFFFF;

struct Font {
    int pixels = 0;  // 0: the parent's font
    bool bold = false;
    bool italic = false;
};

// One row of the design. Every field but the name, the role and the kind has
// a default, so that a row says only what sets its control apart.
struct Control {
    const char* name = nullptr;  // design name, also the object name
    const char* role = nullptr;  // what it is, in plain words
    Kind kind;
    const char* parent = nullptr;  // design name of the parent; null: the window
    Rect rect{};                   // in the parent. A window's: its frame's place
                                   // on the screen and its client area's size
    const char* text = "";         // caption or text at start (UTF-8); "" for none.
                                   // A box's text ending in "\n" is lines added
                                   // one by one, each ending in "\n".
    Font font{};                   // {}: the parent's
    std::uint32_t colour = kInherit;  // text colour
    Picture picture = Picture::None;  // a button's, beside its caption
    bool enabled = true;           // at start, before start-up runs
    Tab tab = Tab::None;
    int tabIndex = -1;             // place in the window's Tab order; -1 without one
    const char* hint = nullptr;    // shown under the pointer; null for none
    const char* accessibleName = nullptr;  // null: the control's own text names it
    const char* description = nullptr;     // accessible description; null for none
    const char* shortcut = nullptr;  // the key shown (menu item: after its caption),
                                     // in portable text ("Ctrl+L"); null for none
    Handler handler = Handler::None;
    Window window = Window::Form1;   // set by the table from the section the row is in
};

// Every row of both windows: each window's row first, then its controls in
// the order they are built (a parent before its children); the menus in
// menu-bar order, each followed by its items top to bottom.
std::span<const Control> Controls();
// The rows of one window, in the same order.
std::span<const Control> ControlsOf(Window window);
// The row of `name` in `window`; null when there is none.
const Control* Find(Window window, std::string_view name);
// As Find, for a name the program's code knows is there: throws
// std::logic_error when it is not.
const Control& Row(Window window, std::string_view name);

// How the accessibility layer presents a control of `kind`.
Presented PresentedAs(Kind kind);

// The key that runs `row`, in portable text; null for none. A menu item's
// shortcut runs it unless an item before it in menu order shows the same
// key (that one takes it); any other control's shortcut runs it.
const char* KeyThatRuns(const Control& row);

// The controls of `window` that take the focus, in Tab order: the Tab stops,
// then those Tab passes over.
std::vector<const Control*> TabOrder(Window window);

// The design font of a box of the study logic: its row's size, weight and
// colour in the window's face, with the Shift-JIS character set.
FontSpec BoxFont(const Control& box);

// The interval of the main window's Timer1, which ticks from creation on.
inline constexpr int kTimerIntervalMs = 1000;

}  // namespace study::design
