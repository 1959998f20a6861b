// The program's keyboard: one application-wide filter that sees every key
// before the focused control, in every window of the program.
//
// Qt's own shortcut system cannot give the main window's rules: two actions
// with one shortcut are ambiguous there and neither fires, and a focused text
// box takes Ctrl+A, Ctrl+C and Ctrl+X for itself. So no menu item registers
// a Qt shortcut; this filter matches the shortcuts of the window's design
// table (study/design.h).
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QEvent;
class QKeyEvent;
class QShortcutEvent;
class QWidget;

namespace ui {

class MainWindow;

// Rules, each key taken by the first that applies:
//  1. In every window, while no modal dialog, message box, open menu or
//     walked menu bar (an item of it lit) has the keyboard: the menu items
//     of the main window's design searched in menu order (menu-bar order,
//     items top to bottom); the first item whose shortcut matches the key
//     with its Ctrl, Shift and Alt state is taken. Its click runs when it
//     and every menu above it are enabled; either way the key is used up.
//  Then, in the main window only:
//  2. A button's key in the design (Alt+Q, with or without Shift, for
//     `Sakujo`) presses it while it is enabled (Alt+F, Alt+E and Alt+P are
//     left to the menu bar, which opens the menus).
//  3. Q alone (or with Shift) on a focused button presses `Sakujo` if it is
//     enabled; in a text box Q is typed.
//  4. Enter presses the focused button; on a control that is neither a
//     button nor a text box it presses the default button `Susumeru` if that
//     is enabled; in a text box it is typed (a line break).
//  5. Space presses the focused button (the button's own behaviour); Tab and
//     Shift+Tab move along the Tab stops, wrapping and passing over disabled
//     and hidden ones; the arrow keys on a focused button move to the next
//     (Right, Down) or previous (Left, Up) control of the same parent in Tab
//     order, Tab stop or not. Escape has no binding.
// "Presses" means QAbstractButton::click(), which runs the button's handler.
//
// The focus never stays on the menu bar once its walk has ended. Qt's menu
// bar gives the focus back when Escape or a click ends the walk, but not when
// the window loses the activation during it (Alt+F, Escape, then another
// window): activated again, the window hands the focus to the menu bar, which
// lights nothing and would keep every key (letters opening its menus). The
// filter then gives the focus to the control of the main window that had it
// last, or to the first Tab stop.
class KeyDispatcher : public QObject {
public:
    explicit KeyDispatcher(MainWindow& window, QObject* parent = nullptr);
    ~KeyDispatcher() override;

    // Installs the filter on the application (once) and watches the focus;
    // the destructor removes the filter.
    void Install();

    // The Tab stop that Tab (forward) or Shift+Tab reaches from `from`; from
    // null, the first (or last) stop that can take the focus. Null when no
    // stop can take it.
    QWidget* NextTabStop(QWidget* from, bool forward) const;

    // The menu item whose shortcut the key is, by the search of rule 1; null
    // when no item has it.
    QAction* FindMenuShortcut(const QKeyEvent& key) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True while a modal dialog, a message box, an open menu or the walked
    // menu bar has the keyboard, or the main window is gone or disabled.
    bool KeyboardTaken() const;
    // Keeps the last control of the main window that had the focus; takes the
    // focus from the menu bar when it arrives there outside a walk.
    void FocusChanged(QWidget* now);
    bool HandleKey(QWidget* receiver, QKeyEvent& key, bool shortcutOverride);
    // A mnemonic of a button of the main window that Qt's shortcuts matched:
    // pressed at once.
    bool PressMnemonic(QObject* watched, const QShortcutEvent& shortcut);
    bool HandleMainWindowKey(QWidget* receiver, QKeyEvent& key);
    bool PressEnter(QWidget* receiver, QWidget* control);
    bool MoveAmongSiblings(QWidget* button, bool forward);
    // Every focusable control of the main window in Tab order, Tab stops and
    // skipped ones alike.
    QList<QWidget*> TabOrder() const;

    QPointer<MainWindow> window_;
    QPointer<QWidget> lastControl_;
    bool installed_ = false;
};

}  // namespace ui
