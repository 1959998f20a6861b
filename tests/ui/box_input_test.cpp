// What reaches a box (and the About box's text) from the keyboard, the
// clipboard and the context menu, in the started program with its key
// dispatcher: the card that Add stores is the judge.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "keys_support.h"
#include "study/form1.h"
#include "support/sjis.h"
#include "ui/about_box.h"
#include "ui/main_window.h"

namespace test {
namespace {

using test::Sj;
using namespace std::string_view_literals;

QPlainTextEdit* Edit(QWidget* w) {
    auto* e = qobject_cast<QPlainTextEdit*>(w);
    EXPECT_NE(e, nullptr);
    return e;
}

// The program with empty boxes (Edit) and the focus in box 1.
struct EditingSession {
    explicit EditingSession(const TempFolder& folder) : s(folder.Path()) {
        Type(Qt::Key_E, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), s.Control("Memo1"));
    }

    // Add, answered Yes: the first card's question as stored.
    std::string AddedQuestion(Script& script) {
        script.answers.push_back(QMessageBox::Yes);
        Type(Qt::Key_A, Qt::ControlModifier);
        return s.Window().Form().Deck.Get(3);
    }

    Started s;
};

// Puts `data` on the clipboard (null: clears it); where the desktop has a
// selection too (X11, whose middle click pastes it), a second copy there.
void SetClipboard(const std::function<QMimeData*()>& make) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    for (QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
        if (mode == QClipboard::Selection && !clipboard->supportsSelection()) continue;
        if (QMimeData* data = make()) {
            clipboard->setMimeData(data, mode);
        } else {
            clipboard->clear(mode);
        }
    }
}

void SetClipboard(QMimeData* data) {
    SetClipboard([data] { return data; });
}

struct NoTextCase {
    const char* name;
    std::function<QMimeData*()> make;
};

const NoTextCase kNoText[] = {
    {"nothing copied", [] { return static_cast<QMimeData*>(nullptr); }},
    {"data without any format", [] { return new QMimeData; }},
    {"a picture only",
     [] {
         auto* d = new QMimeData;
         d->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
         return d;
     }},
};

struct PasteKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
};

const PasteKey kPasteKeys[] = {
    {"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
    {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier},
};

// On this Qt, a paste of data without a format ends the program inside the
// editor; with no text on offer, nothing is pasted and nothing else changes.
TEST(BoxInput, APasteWithNoTextOnTheClipboardChangesNothing) {
    TempFolder folder;
    Started s(folder.Path());
    QPlainTextEdit* aboutMemo =
        s.program->AboutBox().findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    ASSERT_NE(aboutMemo, nullptr);
    for (QPlainTextEdit* box : {Edit(s.Control("Memo1")), Edit(s.Control("Memo2")), aboutMemo}) {
        for (const NoTextCase& c : kNoText) {
            for (const PasteKey& k : kPasteKeys) {
                SCOPED_TRACE(box->window()->objectName().toStdString() + " " +
                             box->objectName().toStdString() + ", " + c.name + ", " + k.name);
                const QString before = box->toPlainText();
                SetClipboard(c.make);
                box->setFocus();
                QTest::keyClick(box, k.key, k.mods);
                EXPECT_EQ(box->toPlainText(), before);
                // The context menu's Paste is greyed for the same data.
                SetClipboard(c.make);
                EXPECT_FALSE(box->canPaste());
            }
            const QString before = box->toPlainText();
            SetClipboard(c.make);
            QTest::mouseClick(box->viewport(), Qt::MiddleButton, {}, QPoint(5, 5));
            EXPECT_EQ(box->toPlainText(), before) << "middle click";
        }
    }
    EXPECT_TRUE(s.Window().isVisible());
}

struct BreakCase {
    const char* name;
    std::u16string_view pasted;
    const char* stored;
};

// Every line break a person pastes is a line break of the box; a NUL never
// reaches the deck, where it would end the file at the next Load.
const BreakCase kPasted[] = {
    {"CR LF", u"x\r\ny"sv, "x|y"},
    {"CR", u"x\ry"sv, "x|y"},
    {"LF", u"x\ny"sv, "x|y"},
    {"line separator", u"x\u2028y"sv, "x|y"},
    {"paragraph separator", u"x\u2029y"sv, "x|y"},
    {"two breaks", u"x\r\n\r\ny"sv, "x||y"},
    {"NUL", u"x\0y"sv, "xy"},
    {"NUL before a break", u"x\0\ny"sv, "x|y"},
};

TEST(BoxInput, PastedLineBreaksAreBoxLineBreaksAndNulNeverGetsIn) {
    for (const BreakCase& c : kPasted) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        Script script;
        EditingSession e(folder);
        auto* d = new QMimeData;
        d->setText(QString::fromUtf16(c.pasted.data(), static_cast<qsizetype>(c.pasted.size())));
        SetClipboard(d);
        Type(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(e.AddedQuestion(script), Sj(c.stored));
    }
}

// Shift+Enter and Ctrl+Enter would put U+2028 into the line, stored as "?".
TEST(BoxInput, EnterWithShiftOrCtrlIsALineBreak) {
    TempFolder folder;
    Script script;
    EditingSession e(folder);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
    Type(Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("cd"));
    Type(Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ef"));
    Type(Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("gh"));
    EXPECT_EQ(e.AddedQuestion(script), "ab|cd|ef|gh");
}

// The context menu's entries as they are when it opens on `box`.
std::unique_ptr<QMenu> ContextMenuOf(QPlainTextEdit* box) {
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), box->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(box->viewport(), &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    EXPECT_NE(menu, nullptr) << "no context menu opened";
    if (menu == nullptr) return nullptr;
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    menu->hide();
    return std::unique_ptr<QMenu>(menu);
}

QString Hint(const QAction* a) {
    const qsizetype tab = a->text().indexOf(QLatin1Char('\t'));
    return tab < 0 ? QString() : a->text().mid(tab + 1);
}

// Ctrl+X ends the program, Ctrl+C changes the card and Ctrl+A adds one: the
// menu names none of them, though its entries still work; the true hints
// (Ctrl+V, Ctrl+Z) stay.
TEST(BoxInput, TheContextMenuHintsNoKeyThatDoesSomethingElse) {
    TempFolder folder;
    Started s(folder.Path());
    auto* box = Edit(s.Control("Memo1"));
    box->setPlainText(QStringLiteral("word"));
    box->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));

    std::unique_ptr<QMenu> menu = ContextMenuOf(box);
    ASSERT_NE(menu, nullptr);
    QStringList hints;
    QAction* cut = nullptr;
    for (QAction* a : menu->actions()) {
        if (!Hint(a).isEmpty()) hints << Hint(a);
        if (a->objectName() == QLatin1String("edit-cut")) cut = a;
    }
    for (const char* taken : {"Ctrl+X", "Ctrl+C", "Ctrl+A"}) {
        EXPECT_FALSE(hints.contains(QKeySequence(QLatin1String(taken)).toString(QKeySequence::NativeText)))
            << taken << " in " << hints.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_TRUE(hints.contains(QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText)))
        << hints.join(QLatin1Char(' ')).toStdString();

    ASSERT_NE(cut, nullptr);
    cut->trigger();
    EXPECT_EQ(box->toPlainText(), QString());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("word"));
    EXPECT_TRUE(s.Window().isVisible()) << "the entry cut, it did not end the program";
}

}  // namespace
}  // namespace test
