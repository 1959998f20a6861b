// What a screen reader says about the controls of the program's windows:
// Japanese accessible names and descriptions, the roles of the drawn
// controls (panels, counters, the status strip, the link), and the counters'
// shown text in their names.
//
// The names and descriptions live in one table per window, looked up by the
// controls' object names, so the windows themselves carry none of them.
#pragma once

#include <QString>
#include <functional>

class QAccessibleEvent;
class QWidget;

namespace ui {

// Gives the controls of `window` their accessible names, descriptions and
// roles: the main window ("Form1") or the About box ("AboutBox"), told
// apart by the window's object name. Names are given only where a control
// has none from its own text (a button's caption is its name), and the
// "<<" and ">>" buttons get words. Call once the window's controls exist;
// calling it again changes nothing.
void ApplyAccessibility(QWidget& window);

// Tells assistive technology that the text a label or the status strip shows
// has changed (their accessible name and value read it): a name-changed and
// a value-changed event, as Qt sends for its own labels.
void AccessibleTextChanged(QWidget* control);

// The text a control shows, as a screen reader should say it: mnemonic marks
// taken out ("&&" stands for one "&"). Labels of the window (study::ILabel)
// and QLabels; empty for other controls.
QString ShownText(const QWidget* control);

// Sees every accessibility event that AccessibleTextChanged sends, also when
// no assistive technology listens (Qt then passes none on). For tests;
// null removes it. Gives back the one it replaced.
using AccessibleEventObserver = std::function<void(QAccessibleEvent& event)>;
AccessibleEventObserver SetAccessibleEventObserver(AccessibleEventObserver observer);

}  // namespace ui
