#include "ui/detail/text_area.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <algorithm>
#include <utility>

#include "ui/text_bridge.h"

namespace ui {
namespace {

// The reading that an area's EndComposition ended, until the input method
// commits it, composes something else or lets a key through.
QString& EndedReading() {
    static QString reading;
    return reading;
}

TextArea::KeyTaken& TakenKeys() {
    static TextArea::KeyTaken taken;
    return taken;
}

// What a person does to an area that needs its whole text.
bool IsAction(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
        return true;
    default:
        return false;
    }
}

bool IsEnter(const QKeyEvent& e) { return e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter; }

// A hint after the tab of a context-menu entry ("&Cut\tCtrl+X"), dropped
// when the key it names does something else in this program.
void DropFalseHint(QAction& action) {
    const QString text = action.text();
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab < 0) return;
    const QKeySequence key = QKeySequence::fromString(text.mid(tab + 1), QKeySequence::NativeText);
    const TextArea::KeyTaken& taken = TakenKeys();
    if (key.isEmpty() || (taken && taken(key))) action.setText(text.left(tab));
}

}  // namespace

TextArea::TextArea(QWidget* parent) : QPlainTextEdit(parent) {}

QString TextArea::AsTyped(QString text) {
    text = WithLineFeeds(std::move(text));
    text.remove(QChar(u'\0'));
    return text;
}

void TextArea::SetKeyTaken(KeyTaken taken) { TakenKeys() = std::move(taken); }

QString TextArea::StartOf(const QString& text) {
    qsizetype n = std::min(text.size(), kStartLength);
    if (n > 0 && n < text.size() && text.at(n - 1).isHighSurrogate()) --n;
    return text.left(n);
}

void TextArea::SetPlainTextInSteps(const QString& text) {
    SetTextInSteps(text, [this](const QString& part, bool) { setPlainText(part); });
}

bool TextArea::Composing() const {
    const QTextLayout* layout = textCursor().block().layout();
    return layout != nullptr && !layout->preeditAreaText().isEmpty();
}

void TextArea::EndComposition() {
    if (!Composing()) return;
    // The input method composes for the focus object only; reset otherwise
    // would end a composition in some other field.
    if (QGuiApplication::focusObject() == this) {
        EndedReading() = textCursor().block().layout()->preeditAreaText();
        QGuiApplication::inputMethod()->reset();
    }
    // An input method that answers its reset later (over its bus) or not at
    // all leaves the reading shown: it goes here, with nothing committed.
    if (Composing()) {
        QInputMethodEvent ended;
        QCoreApplication::sendEvent(this, &ended);
    }
}

void TextArea::SetTextInSteps(QString text, Put put) {
    EndComposition();
    finish_ = nullptr;
    pending_.clear();
    if (isHidden() && !text.isEmpty()) {
        // A hidden area lays nothing out.
        put(QString(), false);
        QString whole = text;
        FinishLater(
            [this, text = std::move(text), put = std::move(put)](bool shown) mutable {
                if (shown) {
                    SetShownText(std::move(text), std::move(put));
                } else {
                    put(text, true);
                }
            },
            Until::Shown, std::move(whole));
        return;
    }
    SetShownText(std::move(text), std::move(put));
}

void TextArea::SetShownText(QString text, Put put) {
    if (!IsLong(text)) {
        put(text, true);
        return;
    }
    put(StartOf(text), false);
    QString whole = text;
    FinishLater([text = std::move(text), put = std::move(put)](bool) { put(text, true); },
                Until::Painted, std::move(whole));
}

void TextArea::FinishLater(std::function<void(bool shown)> finish, Until until, QString text) {
    finish_ = std::move(finish);
    until_ = until;
    pending_ = std::move(text);
}

void TextArea::Finish() const { RunFinish(false); }

void TextArea::RunFinish(bool shown) const {
    if (!finish_) return;
    // Taken first: the finish sets text, which may leave a finish of its own.
    const std::function<void(bool)> finish = std::exchange(finish_, nullptr);
    pending_.clear();
    finish(shown);
}

QString TextArea::HeldText() const {
    // The raw text has U+2029 between blocks, and a no-break space as it is.
    return WithLineFeeds(finish_ ? pending_ : document()->toRawText());
}

bool TextArea::event(QEvent* e) {
    if (IsAction(e->type())) {
        BeforeActedOn();
        Finish();
    }
    // Shown, the area takes its text before its first paint.
    if (finish_ && until_ == Until::Shown && e->type() == QEvent::Show) RunFinish(true);
    return QPlainTextEdit::event(e);
}

bool TextArea::viewportEvent(QEvent* e) {
    if (IsAction(e->type())) {
        BeforeActedOn();
        Finish();
    }
    const bool handled = QPlainTextEdit::viewportEvent(e);
    // The start is on the screen once this paint is flushed: the whole text
    // goes in just after it.
    if (e->type() == QEvent::Paint && finish_ && until_ == Until::Painted && !finishPosted_) {
        finishPosted_ = true;
        QTimer::singleShot(0, this, [this] {
            finishPosted_ = false;
            Finish();
        });
    }
    return handled;
}

bool TextArea::canInsertFromMimeData(const QMimeData* source) const {
    return source != nullptr && source->hasText() && !isReadOnly();
}

void TextArea::insertFromMimeData(const QMimeData* source) {
    // Qt's own version reads the first format of the data, which an empty
    // clipboard does not have.
    if (!canInsertFromMimeData(source)) return;
    const QString text = AsTyped(source->text());
    if (text.isEmpty()) return;
    textCursor().insertText(text);
    ensureCursorVisible();
}

void TextArea::keyPressEvent(QKeyEvent* e) {
    // A key the input method let through comes after anything it committed.
    EndedReading().clear();
    // Enter with Shift or Ctrl would insert a line separator (U+2028) into
    // the line: it is the plain Enter's line break instead.
    if (IsEnter(*e) && (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
        QKeyEvent plain(e->type(), e->key(), e->modifiers() & Qt::KeypadModifier,
                        QStringLiteral("\r"), e->isAutoRepeat(), static_cast<quint16>(e->count()));
        QPlainTextEdit::keyPressEvent(&plain);
        e->setAccepted(plain.isAccepted());
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void TextArea::inputMethodEvent(QInputMethodEvent* e) {
    QString& ended = EndedReading();
    if (!ended.isEmpty()) {
        const bool late = e->commitString() == ended;
        if (late || !e->commitString().isEmpty() || !e->preeditString().isEmpty()) ended.clear();
        if (late) {
            // The ended reading, committed by the input method after its
            // reset: everything of the event but the commit.
            QInputMethodEvent rest(e->preeditString(), e->attributes());
            QPlainTextEdit::inputMethodEvent(&rest);
            e->accept();
            return;
        }
    }
    QPlainTextEdit::inputMethodEvent(e);
}

void TextArea::contextMenuEvent(QContextMenuEvent* e) {
    QPointer<QMenu> menu = createStandardContextMenu(e->pos());
    if (!menu) return;
    for (QAction* action : menu->actions()) DropFalseHint(*action);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

}  // namespace ui
