// Helpers of the dialog tests: a window that opens dialogs as the main
// window does, and keys that arrive as the window system delivers them (to
// the active popup, when one is up, rather than to a widget named).
#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace test {

// A shown and active top-level window with a text box that has the
// keyboard, to own the dialogs of a test.
class OwnerWindow {
public:
    OwnerWindow();

    QWidget& Window() { return window_; }
    QLineEdit& Box() { return *box_; }
    // Whether the window is active with the keyboard in its box.
    bool HasKeyboard() const;

private:
    QWidget window_;
    QLineEdit* box_;
};

// Waits until `w` is the active window; false if it never becomes active.
bool BecomesActive(QWidget* w);

// Keys pressed while `window` is the active window.
void PressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Plain ASCII text typed while `window` is the active window.
void TypeKeys(QWidget* window, const QString& text);

}  // namespace test
