/*
 * Input-method events are built by hand and sent synchronously to whichever object has the focus,
 * so a control must be focused first. Typing is a run of pre-edit events closed by one commit, all
 * through the same sender.
 */
#include "desktop_support.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QList>
#include <QTextCharFormat>
#include <QWidget>

#include <gtest/gtest.h>

namespace test {
namespace {

void Send(QInputMethodEvent& e) {
    QObject* target = InputTarget();
    // A failed ASSERT leaves only this function; the callers carry on with their next event.
    ASSERT_NE(target, nullptr) << "nothing has the focus";
    QCoreApplication::sendEvent(target, &e);
}

}  // namespace

QObject* InputTarget() { return QGuiApplication::focusObject(); }

void Compose(const QString& preedit, int caret) {
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    const QList<QInputMethodEvent::Attribute> attributes = {
        {QInputMethodEvent::TextFormat, 0, static_cast<int>(preedit.size()), underline},
        {QInputMethodEvent::Cursor, caret, 1, QVariant()},
    };
    QInputMethodEvent e(preedit, attributes);
    Send(e);
}

void Commit(const QString& text) {
    // The event's empty pre-edit text is what clears the composition.
    QInputMethodEvent e;
    e.setCommitString(text);
    Send(e);
}

void TypeThroughInputMethod(const QString& reading, const QString& result) {
    // Character by character, a surrogate pair being one character.
    for (qsizetype i = 0; i < reading.size(); ++i) {
        // For one kana plus a surrogate pair (size 3), the prefixes are 1 and 3 units long, so the
        // pair is not split.
        if (reading[i].isHighSurrogate() && i + 1 < reading.size()) ++i;
        Compose(reading.left(i + 1), static_cast<int>(i + 1));
    }
    Compose(result, static_cast<int>(result.size()));
    Commit(result);
}

void TypeThroughInputMethod(const QString& text) { TypeThroughInputMethod(text, text); }

QAccessibleInterface* Accessible(QWidget* w) {
    QAccessibleInterface* iface = w != nullptr ? QAccessible::queryAccessibleInterface(w) : nullptr;
    // EXPECT does not stop here, so null can reach the caller.
    EXPECT_NE(iface, nullptr) << (w != nullptr ? w->objectName().toStdString() : "null");
    return iface;
}

bool HasJapanese(const QString& s) {
    for (QChar c : s) {
        // Surrogates also exceed 0xFF.
        if (c.unicode() > 0xFF) return true;
    }
    return false;
}

}  // namespace test
