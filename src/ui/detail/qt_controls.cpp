/*
 * Gives the study logic byte-string captions over Qt widgets that work in QString. A caption set
 * from either side is held as both bytes and text: the logic reads the bytes back, while painting,
 * measuring and Qt's setters use the text. The label and the panels paint themselves, whereas the
 * window, button, menu and combo bindings forward to a Qt object they hold by plain pointer, which
 * must outlive their calls. Code pages are also held by pointer and looked up at each conversion.
 */
#include "ui/detail/qt_controls.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "ui/accessibility.h"
#include "ui/text_bridge.h"

namespace ui {
namespace {

constexpr int kCaptionFlags = Qt::TextShowMnemonic | Qt::TextSingleLine;

// Qt reads "[*]" in a window title as the place of the modified mark; the
// caption is shown as it is, so each one is doubled.
QString EscapeTitle(QString title) {
    // The search goes on after the inserted text, so nothing is doubled twice: "a[*]b" becomes
    // "a[*][*]b", which Qt shows as "a[*]b".
    return title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}

}  // namespace

// --- CaptionText ---

void CaptionText::SetBytes(const std::string& bytes) {
    bytes_ = bytes;
    text_ = FromCodePage(bytes, CodePageNow());
}

// Encoded once, with the page in force now; a page bound or changed later leaves the bytes as they
// are. The widget constructors come here before a page can be bound, so their design texts are
// encoded in code page 932.
void CaptionText::SetText(const QString& text) {
    text_ = text;
    bytes_ = ToCodePage(text, CodePageNow());
}

// --- CaptionLabel ---

CaptionLabel::CaptionLabel(const QString& text, const QRect& design, QWidget* parent)
    : QWidget(parent), designSize_(design.size()) {
    setFocusPolicy(Qt::NoFocus);
    setGeometry(design);
    caption_.SetText(text);
    Fit();
}

void CaptionLabel::SetCaption(const std::string& s) {
    caption_.SetBytes(s);
    Fit();
    update();
    AccessibleTextChanged(this);
}

// Measured with the same flags that paintEvent draws with, so a mnemonic's "&" adds no width. A
// design of 100 by 13 with a text of 140 by 12 gives 140 by 13, and a shorter caption later
// shrinks it back to 100.
void CaptionLabel::Fit() {
    const QSize text = fontMetrics().size(kCaptionFlags, caption_.Text());
    resize(std::max(designSize_.width(), text.width()),
           std::max(designSize_.height(), text.height()));
}

void CaptionLabel::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) Fit();
    QWidget::changeEvent(e);
}

void CaptionLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    style()->drawItemText(&p, rect(), Qt::AlignLeft | Qt::AlignTop | kCaptionFlags, palette(),
                          isEnabled(), caption_.Text(), QPalette::WindowText);
}

// --- BevelPanel ---

BevelPanel::BevelPanel(const QRect& geometry, QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setGeometry(geometry);
}

void BevelPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor light = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    // The second colour is drawn last, so it takes the top-right and bottom-left corner pixels
    // that both pairs of lines share.
    auto frame = [&p](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
        p.setPen(topLeft);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(bottomRight);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    };
    const QRect outer = rect();
    frame(outer, light, shadow);                      // raised
    frame(outer.adjusted(1, 1, -1, -1), shadow, light);  // lowered
}

// --- StatusPanel ---

StatusPanel::StatusPanel(const QString& text, const QRect& geometry, QWidget* parent)
    : QFrame(parent) {
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setGeometry(geometry);
    caption_.SetText(text);
}

void StatusPanel::SetCaption(const std::string& s) {
    caption_.SetBytes(s);
    update();
    AccessibleTextChanged(this);
}

void StatusPanel::paintEvent(QPaintEvent* e) {
    QFrame::paintEvent(e);
    QPainter p(this);
    const QRect inside = contentsRect();
    // A centred text wider than the panel would otherwise run over the bevel on both sides.
    p.setClipRect(inside);
    style()->drawItemText(&p, inside, Qt::AlignCenter | kCaptionFlags, palette(), isEnabled(),
                          caption_.Text(), QPalette::WindowText);
}

// --- PushButton ---

void PushButton::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Ignored, the key event goes on to the parent widget.
        e->ignore();
        return;
    }
    QPushButton::keyPressEvent(e);
}

// --- WindowCaption ---

void WindowCaption::SetDesign(const QString& text) {
    caption_.SetText(text);
    // Only the title is escaped; the caption read back has its "[*]" single.
    window_->setWindowTitle(EscapeTitle(caption_.Text()));
}

void WindowCaption::SetCaption(const std::string& s) {
    caption_.SetBytes(s);
    window_->setWindowTitle(EscapeTitle(caption_.Text()));
}

// --- ButtonControl ---

ButtonControl::ButtonControl(QAbstractButton* button) : button_(button) {
    caption_.SetText(button->text());
}

bool ButtonControl::Enabled() const { return button_->isEnabled(); }
void ButtonControl::SetFocus() { button_->setFocus(Qt::OtherFocusReason); }
void ButtonControl::SetEnabled(bool e) { button_->setEnabled(e); }

void ButtonControl::SetCaption(const std::string& s) {
    caption_.SetBytes(s);
    button_->setText(caption_.Text());
}

// --- MenuItemControl ---

MenuItemControl::MenuItemControl(QAction* action) : action_(action) {
    checked_ = action->isChecked();
    // Connected before any handler, so it runs first.
    resync_ = QObject::connect(action, &QAction::triggered, [this] { Resync(); });
}

// The connected lambda holds this object, and the action may live longer.
MenuItemControl::~MenuItemControl() { QObject::disconnect(resync_); }

bool MenuItemControl::Enabled() const { return action_->isEnabled(); }
void MenuItemControl::SetEnabled(bool e) { action_->setEnabled(e); }

void MenuItemControl::SetChecked(bool c) {
    checked_ = c;
    Resync();
}

// On a click on a checked item Qt has already cleared the mark when this runs, and checked_, still
// true, sets it again. An unchecked item is left not checkable, so a click toggles nothing.
void MenuItemControl::Resync() {
    // A check mark needs a checkable action; an unchecked item looks plain.
    if (checked_) action_->setCheckable(true);
    action_->setChecked(checked_);
    if (!checked_) action_->setCheckable(false);
}

// --- ComboText ---

std::string ComboText::Text() const {
    return ToCodePage(combo_->currentText(), codePage_ != nullptr ? *codePage_ : deck::CodePage::Cp932);
}

QVariant SecondsEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    // Only the question whether input methods are enabled is answered here; the others keep the
    // line edit's own answers.
    if (query == Qt::ImEnabled) return false;
    return QLineEdit::inputMethodQuery(query);
}

}  // namespace ui
