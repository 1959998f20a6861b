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
//  - Before the program replaces or adds to the text, a reading an input
//    method is still composing in the area is ended and dropped, so that it
//    never goes into the text that replaces the one it was typed into (ibus
//    commits the reading of a reset input method a moment later: that
//    commit is dropped too).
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

    // Sets the whole plain text, in steps (see SetTextInSteps).
    void SetPlainTextInSteps(const QString& text);
    // Puts in the whole text that a setting left for later; nothing when
    // none is left. Const: the text set is the area's text from the moment
    // it is set, so putting in the rest changes nothing its readers can
    // tell, and they may finish it (finish_ is mutable).
    void Finish() const;
    bool Finishing() const { return static_cast<bool>(finish_); }

    // The area's text with every line break as "\n" and every other
    // character as it is (toPlainText() shows a no-break space as a space),
    // a text still to go in included, without putting it in.
    QString HeldText() const;

    // An input method's reading shows at the caret (a composition is open).
    bool Composing() const;
    // Ends an open composition, its reading dropped: the input method is
    // reset (it forgets the reading, so the keys that would convert and
    // commit it find nothing to commit) and the area shows no reading. The
    // reading, should the input method commit it after all before it
    // composes anything else or a key arrives, goes nowhere (in whichever
    // area has the focus then). Called before every change of the text the
    // program makes.
    void EndComposition();

protected:
    // Sets the area's text: `put(text, true)` sets the whole of it,
    // `put(part, false)` only a part that stands in for it.
    using Put = std::function<void(const QString& text, bool whole)>;

    // Sets `text` through `put`: at once; a long one in two steps, its start
    // now and the whole just after the next paint; while the area is hidden,
    // nothing until it shows (and then as a shown area takes it). What is
    // left goes in at once when the text is read (Finish) or a person acts on
    // the area (a key, a click, a drop, the wheel); a text set before then
    // replaces it.
    void SetTextInSteps(QString text, Put put);

    // Called before a person's action (a key, a click, a drop, the wheel, an
    // input method's event) reaches the area.
    virtual void BeforeActedOn() const {}

    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    // When what a setting left goes in, at the latest.
    enum class Until {
        Painted,  // the start is in: the whole just after the next paint
        Shown,    // nothing is in: all of it when the area shows
    };

    void SetShownText(QString text, Put put);
    // `finish` gets true when the area shows, false when the text is needed;
    // it puts in `text`, all of it.
    void FinishLater(std::function<void(bool shown)> finish, Until until, QString text);
    void RunFinish(bool shown) const;

    // What a setting left for later (see Finish), and the whole text it puts
    // in.
    mutable std::function<void(bool shown)> finish_;
    mutable QString pending_;
    Until until_ = Until::Painted;
    bool finishPosted_ = false;
};

}  // namespace ui
