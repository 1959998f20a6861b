// The program's plain-text areas (the study window's boxes and the About
// box's text): Qt's plain-text editor with what it gets wrong on a desktop
// mended once for all of them.
//
//  - A paste, a middle click or a drop takes plain text only, and nothing at
//    all when the clipboard is empty, has no owner or offers no text (this
//    Qt ends the program on such a paste otherwise).
//  - Every line break a person types or pastes (Enter with Shift or Ctrl,
//    CR LF, CR, LF, U+2028, U+2029) is a line break of the area, never a
//    line separator inside a line; a NUL character never gets in.
//  - The context menu shows no key hint for a key the program's menus take
//    for themselves (Ctrl+X, Ctrl+C and Ctrl+A act on the main window).
#pragma once

#include <QPlainTextEdit>
#include <QString>
#include <functional>

class QKeySequence;

namespace ui {

class TextArea : public QPlainTextEdit {
public:
    explicit TextArea(QWidget* parent = nullptr);

    // `text` as the area takes it: every form of line break as "\n", NUL
    // characters left out.
    static QString AsTyped(QString text);

    // Tells the areas which keys the program takes before any area sees them
    // (null: none). Set by the key dispatcher while it is installed.
    using KeyTaken = std::function<bool(const QKeySequence&)>;
    static void SetKeyTaken(KeyTaken taken);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
};

}  // namespace ui
