// The message boxes: what each shows (text, caption, icon, buttons, owner),
// how its buttons map to answers, and the real box with Qt's Japanese texts.
#include <QAbstractButton>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs_support.h"
#include "keys_support.h"
#include "study/texts.h"
#include "support/sjis.h"
#include "ui/qt_dialogs.h"
#include "ui/main_window.h"
#include "ui/text_bridge.h"

namespace test {
namespace {

using test::Sj;
using ui::MessageBoxRequest;
using ui::QtMessageBoxes;

// Runs `ask` with the hook answering `answer`, and hands back what the hook
// saw and what `ask` returned.
struct Asked {
    MessageBoxRequest request;
    study::Answer answer = study::Answer::Ok;
};

template <class F>
Asked AskWithHook(QMessageBox::StandardButton answer, F&& ask) {
    Asked seen;
    int calls = 0;
    QtMessageBoxes::SetNextAnswer([&](const MessageBoxRequest& r) {
        ++calls;
        seen.request = r;
        return answer;
    });
    seen.answer = ask();
    QtMessageBoxes::SetNextAnswer(nullptr);
    EXPECT_EQ(calls, 1);
    return seen;
}

TEST(MessageBoxes, EachKindShowsItsCaptionIconButtonsAndOwner) {
    QWidget owner;
    QtMessageBoxes boxes;
    boxes.SetOwner(&owner);

    const Asked confirm = AskWithHook(QMessageBox::Yes, [&] {
        return boxes.Confirm(Sj("りんご を末尾に移動します。"), Sj("移動"));
    });
    EXPECT_EQ(confirm.request.text, QStringLiteral("りんご を末尾に移動します。"));
    EXPECT_EQ(confirm.request.caption, QStringLiteral("移動"));
    EXPECT_EQ(confirm.request.icon, QMessageBox::NoIcon);
    EXPECT_EQ(confirm.request.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(confirm.request.defaultButton, QMessageBox::Yes);
    EXPECT_EQ(confirm.request.owner, &owner);

    const Asked retry = AskWithHook(QMessageBox::Retry, [&] {
        return boxes.RetryCancel(Sj("ﾌｧｲﾙ /x/a.dat は開けません"), "ok");
    });
    EXPECT_EQ(retry.request.text, QStringLiteral("ﾌｧｲﾙ /x/a.dat は開けません"));
    EXPECT_EQ(retry.request.caption, QStringLiteral("ok"));
    EXPECT_EQ(retry.request.buttons, QMessageBox::Retry | QMessageBox::Cancel);
    EXPECT_EQ(retry.request.defaultButton, QMessageBox::Retry);
    EXPECT_EQ(retry.request.owner, &owner);

    const Asked error = AskWithHook(QMessageBox::Ok, [&] {
        boxes.ErrorBox(Sj("ｽﾄﾘｰﾑへの書き込みｴﾗｰ."));
        return study::Answer::Ok;
    });
    EXPECT_EQ(error.request.text, QStringLiteral("ｽﾄﾘｰﾑへの書き込みｴﾗｰ."));
    EXPECT_EQ(error.request.caption, QStringLiteral("Karteva"));
    EXPECT_EQ(error.request.icon, QMessageBox::Critical);
    EXPECT_EQ(error.request.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(error.request.owner, &owner);
}

TEST(MessageBoxes, OnlyTheButtonPressedGivesItsAnswer) {
    QtMessageBoxes boxes;
    struct Case {
        bool retryBox;
        QMessageBox::StandardButton pressed;
        study::Answer expected;
    };
    const Case cases[] = {
        {false, QMessageBox::Yes, study::Answer::Yes},
        {false, QMessageBox::No, study::Answer::No},
        {false, QMessageBox::Cancel, study::Answer::Cancel},
        {false, QMessageBox::NoButton, study::Answer::Cancel},  // closed by the title bar
        {true, QMessageBox::Retry, study::Answer::Retry},
        {true, QMessageBox::Cancel, study::Answer::Cancel},
        {true, QMessageBox::NoButton, study::Answer::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.pressed));
        const Asked a = AskWithHook(c.pressed, [&] {
            return c.retryBox ? boxes.RetryCancel("x", "ok") : boxes.Confirm("x", "y");
        });
        EXPECT_EQ(a.answer, c.expected);
    }
}

TEST(MessageBoxes, TheProgramsLineBreaksBecomeTheBoxsLineBreaks) {
    QtMessageBoxes boxes;
    const Asked a = AskWithHook(QMessageBox::No, [&] {
        return boxes.Confirm(Sj("a\r\nb\rc を追加します。"), Sj("追 加"));
    });
    EXPECT_EQ(a.request.text, QStringLiteral("a\nb\nc を追加します。"));
}

// The real box, shown and answered by a click from inside its event loop.
TEST(MessageBoxes, TheRealConfirmationSpeaksJapaneseAndShowsMarkupAsText) {
    QWidget owner;
    QtMessageBoxes boxes;
    boxes.SetOwner(&owner);
    bool inspected = false;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        inspected = true;
        EXPECT_EQ(box->windowTitle(), QStringLiteral("変 更"));
        EXPECT_EQ(box->text(), QStringLiteral("<b>x</b> を変更します。"));
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->parentWidget(), &owner);
        EXPECT_EQ(static_cast<QAbstractButton*>(box->defaultButton()), box->button(QMessageBox::Yes));
        ASSERT_NE(box->button(QMessageBox::Yes), nullptr);
        EXPECT_TRUE(box->button(QMessageBox::Yes)->text().contains(QStringLiteral("はい")));
        EXPECT_TRUE(box->button(QMessageBox::No)->text().contains(QStringLiteral("いいえ")));
        EXPECT_TRUE(box->button(QMessageBox::Cancel)->text().contains(QStringLiteral("キャンセル")));
        Click(box, QMessageBox::No);
    });
    EXPECT_EQ(boxes.Confirm(Sj("<b>x</b> を変更します。"), Sj("変 更")), study::Answer::No);
    EXPECT_TRUE(inspected);
}

TEST(MessageBoxes, TheRealRetryBoxAnswersRetry) {
    QtMessageBoxes boxes;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("ok"));
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box->standardButtons(), QMessageBox::Retry | QMessageBox::Cancel);
        Click(box, QMessageBox::Retry);
    });
    EXPECT_EQ(boxes.RetryCancel(Sj("ﾌｧｲﾙ a は開けません"), "ok"), study::Answer::Retry);
}

TEST(MessageBoxes, TheRealErrorBoxHasTheStopIconOneOkAndTheTitle) {
    QtMessageBoxes boxes;
    bool inspected = false;
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        inspected = true;
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Karteva"));
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_EQ(box->text(), QStringLiteral("ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (2)"));
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
        Click(box, QMessageBox::Ok);
    });
    boxes.ErrorBox(Sj("ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (2)"));
    EXPECT_TRUE(inspected);
}

// A text too large for the screen is cut to what fits, its last line shown
// ending in "…"; the box, its buttons above all, stays on the screen with
// its caption and buttons as they were, and Yes is still the answer. A text
// that fits is shown whole.
TEST(MessageBoxes, ABoxNeverOutgrowsTheScreenAndShowsWhatFitsOfItsText) {
    const auto lines = [](int count, const QString& each) {
        QStringList l;
        for (int i = 1; i <= count; ++i) l << each.arg(i);
        return l.join(QLatin1Char('\n'));
    };
    struct Case {
        const char* what;
        QString text;
        bool cut;
    };
    const Case cases[] = {
        {"a card of 60 lines",
         lines(60, QStringLiteral(u"行 %1")) + QStringLiteral(u" を変更します。"), true},
        {"one line of 10000 letters without a space", QString(10000, u'x'), true},
        {"60 lines of 300 letters each", lines(60, QString(300, u'w') + QStringLiteral("%1")), true},
        {"a line of 200 kana without a space", QString(200, u'あ'), false},
        {"a few short lines", lines(3, QStringLiteral("line %1")), false},
    };
    OwnerWindow owner;
    QtMessageBoxes boxes;
    boxes.SetOwner(&owner.Window());
    const QRect screen = owner.Window().screen()->availableGeometry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString shown;
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
            EXPECT_TRUE(screen.contains(box->frameGeometry()))
                << "box " << box->frameGeometry().width() << "x" << box->frameGeometry().height();
            for (QAbstractButton* b : box->buttons()) {
                EXPECT_TRUE(screen.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
                    << b->text().toStdString() << " is off the screen";
            }
            EXPECT_EQ(box->windowTitle(), QStringLiteral("y"));
            EXPECT_EQ(box->standardButtons(),
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            shown = box->text();
            Click(box, QMessageBox::Yes);
        });
        EXPECT_EQ(boxes.Confirm(ui::ToCp932(c.text), "y"), study::Answer::Yes);
        EXPECT_EQ(shown.endsWith(QChar(0x2026)), c.cut) << shown.right(20).toStdString();
        if (!c.cut) {
            EXPECT_EQ(QString(shown).remove(QLatin1Char('\n')).toStdString(),
                      QString(c.text).remove(QLatin1Char('\n')).toStdString());
        }
        // What is shown is the text's beginning, broken into lines.
        const auto letters = [](QString t) {
            t.remove(QChar(0x2026));
            t.remove(QRegularExpression(QStringLiteral("\\s")));
            return t.toStdString();
        };
        EXPECT_EQ(letters(c.text).rfind(letters(shown), 0), 0u) << "not the text's beginning";
    }
}

// The warning about characters code page 932 cannot hold, as its box shows
// it: the line that says what becomes of them, their list, and the question
// after an empty line.
const QString kLossIntro =
    QStringLiteral(u"次の文字はこの問題ファイル (Shift-JIS) に保存できないため、「?」になります:");
const QString kLossAsk = QStringLiteral(u"このまま続けますか? (「いいえ」で入力に戻ります)");

// `count` characters from `first` on, each once.
QString CharacterRun(char32_t first, int count) {
    QString s;
    for (int i = 0; i < count; ++i) s += QString::fromUcs4(std::u32string(1, first + i).data(), 1);
    return s;
}

// A text without its white space, where lines may have been broken.
QString Letters(QString t) {
    t.remove(QRegularExpression(QStringLiteral("\\s")));
    return t;
}

// What a warning box showed, checked against the characters it was to name:
// the line before the list and the question after it whole, the list
// between them whole or, when `cut`, its beginning ending in "…"; the box on
// the screen with its buttons.
void ExpectLossWarning(QMessageBox* box, const QString& characters, bool cut) {
    const QRect screen = box->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(box->frameGeometry()))
        << "box " << box->frameGeometry().width() << "x" << box->frameGeometry().height();
    for (QAbstractButton* b : box->buttons()) {
        EXPECT_TRUE(screen.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
            << b->text().toStdString() << " is off the screen";
    }
    EXPECT_EQ(box->windowTitle(), QStringLiteral(u"保存できない文字"));
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    // The question comes after an empty line.
    EXPECT_TRUE(box->text().endsWith(QLatin1String("\n\n") + kLossAsk))
        << "the question was cut: " << box->text().right(60).toStdString();
    const QString shown = Letters(box->text());
    const QString intro = Letters(kLossIntro);
    const QString ask = Letters(kLossAsk);
    ASSERT_TRUE(shown.startsWith(intro)) << shown.left(60).toStdString();
    ASSERT_TRUE(shown.endsWith(ask)) << shown.right(60).toStdString();
    QString list = shown.mid(intro.size(), shown.size() - intro.size() - ask.size());
    EXPECT_EQ(list.endsWith(QChar(0x2026)), cut) << list.right(20).toStdString();
    list.remove(QChar(0x2026));
    // Each character is followed by its code point, "(U+AC00)".
    list.remove(QRegularExpression(QStringLiteral("\\(U\\+[0-9A-F]+\\)?")));
    if (cut) {
        EXPECT_TRUE(characters.startsWith(list)) << "not the list's beginning";
        EXPECT_LT(list.size(), characters.size());
    } else {
        EXPECT_EQ(list.toStdString(), characters.toStdString());
    }
}

// A few characters are all named; a thousand, more than the screen holds,
// are cut, but never the question that Yes and No answer.
TEST(MessageBoxes, TheLossWarningCutsItsListAndKeepsItsQuestion) {
    struct Case {
        const char* what;
        QString characters;
        bool cut;
    };
    const Case cases[] = {
        {"three letters", CharacterRun(U'\u0100', 3), false},
        {"a thousand Hangul syllables", CharacterRun(U'\uAC00', 1000), true},
        {"a thousand characters beyond the basic plane", CharacterRun(U'\U00020000', 1000), true},
    };
    OwnerWindow owner;
    QtMessageBoxes boxes;
    boxes.SetOwner(&owner.Window());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool inspected = false;
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            inspected = true;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
            ExpectLossWarning(box, c.characters, c.cut);
            Click(box, QMessageBox::Yes);
        });
        EXPECT_EQ(boxes.ConfirmLoss(std::string(study::text::kLossQuestion.In(boxes.TextCodePage())),
                                    c.characters.toStdString(),
                                    std::string(study::text::kLossCaption.In(boxes.TextCodePage()))),
                  study::Answer::Yes);
        EXPECT_TRUE(inspected);
    }
}

// The same warning in the program's window, before Add (Ctrl+A) and before
// Change (Ctrl+C), with a thousand typed characters the deck cannot hold.
TEST(MessageBoxes, TheWarningOfAddAndChangeKeepsItsQuestion) {
    TempFolder folder;
    Started started(folder.Path());
    {
        Script script;
        script.paths.push_back(SampleDeck(folder));
        qobject_cast<QAbstractButton*>(started.Control("Yomikomi"))->click();
    }
    const QString typed = CharacterRun(U'\uAC00', 1000);
    for (const Qt::Key command : {Qt::Key_A, Qt::Key_C}) {
        SCOPED_TRACE(command == Qt::Key_A ? "Add" : "Change");
        ASSERT_TRUE(QTest::qWaitForWindowActive(&started.Window()));
        Type(Qt::Key_E, Qt::ControlModifier);
        QWidget* memo = started.Control("Memo1");
        ASSERT_EQ(QApplication::focusWidget(), memo);
        // As an input method commits them.
        QInputMethodEvent commit;
        commit.setCommitString(typed);
        QApplication::sendEvent(memo, &commit);
        bool inspected = false;
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            inspected = true;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
            ExpectLossWarning(box, typed, /*cut=*/true);
            Click(box, QMessageBox::No);
        });
        Type(command, Qt::ControlModifier);
        EXPECT_TRUE(inspected);
        // No goes back to the typing.
        EXPECT_EQ(started.TextOf("Memo1").toStdString(), typed.toStdString());
    }
}

// Timers go on while a box waits: Timer1's ticks run inside its loop.
TEST(MessageBoxes, TimersKeepTickingWhileABoxWaits) {
    QtMessageBoxes boxes;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 3) {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                Click(box, QMessageBox::Cancel);
            }
        }
    });
    WhenModal<QMessageBox>([&](QMessageBox*) { timer.start(); });
    EXPECT_EQ(boxes.Confirm("x", "y"), study::Answer::Cancel);
    EXPECT_GE(ticks, 3);
}

}  // namespace
}  // namespace test
