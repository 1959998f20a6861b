// Helpers of the desktop tests: Japanese typed as an input method types it,
// and what a screen reader is told about a control.
#pragma once

#include <QAccessible>
#include <QString>

class QObject;
class QWidget;

namespace test {

// One composition as fcitx or ibus sends it to the focused control: the
// reading grows character by character as pre-edit text (the caret at its
// end), is converted (the pre-edit text becomes `result`), and is committed.
// Every event goes through the application, its event filters included.
void TypeThroughInputMethod(const QString& reading, const QString& result);
// The same with the reading as the result (kana committed as typed).
void TypeThroughInputMethod(const QString& text);

// A pre-edit event: `preedit` shown under the caret at `caret`, nothing
// committed.
void Compose(const QString& preedit, int caret);
// A commit event: the pre-edit text goes and `text` is inserted.
void Commit(const QString& text);

// The control the input method talks to, as the platform's input context
// finds it.
QObject* InputTarget();

// The accessible interface of `w`; fails the test when there is none.
QAccessibleInterface* Accessible(QWidget* w);

// Whether `s` has a character outside Latin-1 (a Japanese text has).
bool HasJapanese(const QString& s);

}  // namespace test
