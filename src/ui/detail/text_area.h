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
//  - A long text can go in in two steps: the start at once, and the whole
//    text after the paint that shows the start. Laying out a megabyte line
//    takes Qt a good part of a second, and no box shows more than the first
//    few thousand characters of it. A text set while the area is hidden can
//    wait, whole, until the area shows.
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

    // A text longer than this many UTF-16 units goes in in two steps.
    static constexpr qsizetype kLongText = qsizetype{1} << 17;
    // How much of a long text the first step shows: far more than a box of
    // any legible font can show at once, so that the lines shown are those
    // the whole text gives.
    static constexpr qsizetype kStartLength = qsizetype{1} << 14;
    static bool IsLong(const QString& text) { return text.size() > kLongText; }
    // The start of a long text that the first step shows (never half of a
    // surrogate pair).
    static QString StartOf(const QString& text);

    // Sets the whole plain text; a long one in two steps.
    void SetPlainTextInSteps(const QString& text);
    // Puts in the whole text that a setting left for later (see
    // FinishLater); nothing when none is left.
    void Finish();
    bool Finishing() const { return static_cast<bool>(finish_); }

protected:
    // How a text left for later goes in: whole, or as the area takes a text
    // while it shows (a long one in two steps).
    enum class Put { Whole, AsShown };
    // When a text left for later goes in, at the latest.
    enum class Until {
        Painted,  // the start is in: the rest just after the next paint
        Shown,    // nothing is in: all of it when the area shows
    };

    // Leaves `finish` for later (see Until), and for as soon as the text is
    // read (Finish, which asks for Put::Whole) or a person acts on the area
    // (a key, a click, a drop, the wheel).
    void FinishLater(std::function<void(Put)> finish, Until until = Until::Painted);
    // Forgets a finish that is left: the text is being replaced.
    void DropFinish() { finish_ = nullptr; }

    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void RunFinish(Put put);

    std::function<void(Put)> finish_;
    Until until_ = Until::Painted;
    bool finishPosted_ = false;
};

}  // namespace ui
