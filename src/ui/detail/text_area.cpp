#include "ui/detail/text_area.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTextCursor>
#include <utility>

#include "ui/text_bridge.h"

namespace ui {
namespace {

TextArea::KeyTaken& TakenKeys() {
    static TextArea::KeyTaken taken;
    return taken;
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

void TextArea::contextMenuEvent(QContextMenuEvent* e) {
    QPointer<QMenu> menu = createStandardContextMenu(e->pos());
    if (!menu) return;
    for (QAction* action : menu->actions()) DropFalseHint(*action);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

}  // namespace ui
