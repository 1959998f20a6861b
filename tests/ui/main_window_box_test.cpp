// The text boxes Memo1 to Memo3 on the real widget: the box rules the study
// logic relies on, displayed (wrapped) lines read from Qt's layout, hidden or
// not, and the bytes of lines the user has not edited.
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "deck/card_text.h"
#include "deck/codec.h"
#include "main_window_support.h"
#include "support/sjis.h"
#include "ui/detail/memo_box.h"

namespace test {
namespace {

using test::Sj;

// A box of the design's size and font (box 2), in a parent of its own.
class BoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent = std::make_unique<QWidget>();
        box = DesignBox(*parent);
    }

    // Types `text` at the end of line `block` as a user would.
    void TypeAtEndOfBlock(int block, const QString& text) {
        QTextCursor c(box->document()->findBlockByNumber(block));
        c.movePosition(QTextCursor::EndOfBlock);
        box->setTextCursor(c);
        box->setFocus();
        for (QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box, &press);
        }
    }

    // Lines displayed by the widget itself, read once it has painted.
    int PaintedLineCount() {
        parent->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(parent.get()));
        box->repaint();
        QApplication::processEvents();
        int n = 0;
        for (QTextBlock b = box->document()->firstBlock(); b.isValid(); b = b.next()) {
            n += b.layout()->lineCount();
        }
        if (box->document()->lastBlock().text().isEmpty()) --n;
        return n;
    }

    std::unique_ptr<QWidget> parent;
    ui::MemoBox* box = nullptr;
};

TEST_F(BoxTest, AppendFollowsTheBoxRule) {
    struct Case {
        const char* before;
        const char* line;
        const char* after;
        int lines;
    };
    const Case cases[] = {
        {"", "a", "a\r\n", 1},
        {"a\r\n", "b", "a\r\nb\r\n", 2},
        {"a", "b", "a\r\nb", 2},               // last line without a break
        {"a\r\n", "", "a\r\n\r\n", 2},
        {"", "", "\r\n", 1},
        {"a\r\n\r\n", "c", "a\r\n\r\nc\r\n", 3},
    };
    for (const Case& c : cases) {
        box->SetText(c.before);
        box->AppendLine(c.line);
        EXPECT_EQ(box->Text(), c.after) << "before '" << c.before << "' + '" << c.line << "'";
        EXPECT_EQ(box->LineCount(), c.lines) << c.after;
    }
}

TEST_F(BoxTest, LineCountLeavesOutTheEmptyLineAfterAFinalBreak) {
    struct Case {
        const char* text;
        int lines;
    };
    const Case cases[] = {{"", 0}, {"\r\n", 1}, {"a", 1}, {"a\r\n", 1}, {"a\r\nb", 2},
                          {"a\r\n\r\n", 2}, {"\r\n\r\n\r\n", 3}};
    for (const Case& c : cases) {
        box->SetText(c.text);
        EXPECT_EQ(box->LineCount(), c.lines) << "'" << c.text << "'";
        EXPECT_EQ(box->Text(), c.text);
    }
    box->SetText("one\r\ntwo");
    EXPECT_EQ(box->Line(0), "one");
    EXPECT_EQ(box->Line(1), "two");
    EXPECT_EQ(box->Line(2), "");
    EXPECT_EQ(box->Line(-1), "");
}

TEST_F(BoxTest, ALongLineCountsAsTheLinesItIsDisplayedIn) {
    std::string line;
    for (int i = 0; i < 40; ++i) line += "word" + std::to_string(i) + " ";
    box->SetText(line + "\r\nshort");
    const int n = box->LineCount();
    ASSERT_GT(n, 3);
    std::string joined;
    for (int i = 0; i + 1 < n; ++i) joined += box->Line(i);
    EXPECT_EQ(joined, line) << "the wrapped pieces are the line, in order";
    EXPECT_EQ(box->Line(n - 1), "short");
    // No displayed line is wider than the box.
    const QFontMetrics fm(box->font());
    for (int i = 0; i < n; ++i) {
        const QString shown = QString::fromStdString(box->Line(i)).trimmed();
        EXPECT_LE(fm.horizontalAdvance(shown), box->WrapWidth()) << i;
    }
    EXPECT_EQ(n, PaintedLineCount()) << "the count is what the widget shows";
}

TEST_F(BoxTest, JapaneseWrapsBetweenCharacters) {
    std::string line;
    for (int i = 0; i < 12; ++i) line += Sj("日本語の文章を");
    box->SetText(line);
    const int n = box->LineCount();
    ASSERT_GT(n, 1);
    std::string joined;
    for (int i = 0; i < n; ++i) joined += box->Line(i);
    EXPECT_EQ(joined, line);
    EXPECT_EQ(deck::JoinBox(ui::BoxControl(box)).size(), line.size() + static_cast<std::size_t>(n - 1));
}

TEST_F(BoxTest, AHiddenBoxCountsAtItsOwnWidth) {
    // Never shown: Qt has laid nothing out at the box's width yet.
    box->hide();
    std::string line;
    for (int i = 0; i < 30; ++i) line += "abc ";
    box->SetText(line);
    const int hidden = box->LineCount();
    box->show();
    EXPECT_EQ(hidden, PaintedLineCount());

    // Hidden again, with a larger font: the count follows the font.
    box->hide();
    study::FontSpec big = box->BoxFont();
    big.height = 32;
    box->SetBoxFont(big);
    box->SetText(line);
    const int hiddenBig = box->LineCount();
    EXPECT_GT(hiddenBig, hidden);
    box->show();
    EXPECT_EQ(hiddenBig, PaintedLineCount());
}

TEST_F(BoxTest, ReadsAtMost4096BytesOfALine) {
    // Wide enough that 5000 characters stay on one displayed line.
    box->setGeometry(0, 0, 200000, 40);
    const std::string line(5000, 'i');
    box->SetText(line + "\r\nx");
    ASSERT_EQ(box->LineCount(), 2);
    EXPECT_EQ(box->Line(0), std::string(4096, 'i'));
    EXPECT_EQ(box->Line(1), "x");
    EXPECT_EQ(box->Text(), line + "\r\nx") << "the whole text is not cut";
}

// 0xED40 and 0xFA5C are both 纊 (the first reads back as the second when
// converted); 0x8540 and a lone lead byte at the end do not decode.
const std::string kAlike = "\xED\x40";
const std::string kUndecodable = "\x85\x40";

TEST_F(BoxTest, KeepsTheBytesOfLinesTheUserLeftAlone) {
    ASSERT_NE(deck::EncodeCp932(deck::DecodeCp932(kAlike)), kAlike) << "the case must be lossy";
    const std::string text = "A" + kAlike + "\r\n" + Sj("問") + kUndecodable + "\r\nz\x82";
    box->SetText(text);
    EXPECT_EQ(box->Text(), text);
    EXPECT_EQ(box->Line(0), "A" + kAlike);
    EXPECT_EQ(box->Line(1), Sj("問") + kUndecodable);
    EXPECT_EQ(box->Line(2), "z\x82");

    box->SetText("");
    box->AppendLine("q" + kAlike);
    box->AppendLine(kUndecodable);
    EXPECT_EQ(box->Text(), "q" + kAlike + "\r\n" + kUndecodable + "\r\n");
}

TEST_F(BoxTest, KeepsTheBytesAcrossAWrappedLine) {
    std::string line;
    for (int i = 0; i < 30; ++i) line += kAlike + "ab " + kUndecodable;
    box->SetText(line);
    const int n = box->LineCount();
    ASSERT_GT(n, 1);
    std::string joined;
    for (int i = 0; i < n; ++i) joined += box->Line(i);
    EXPECT_EQ(joined, line);
}

TEST_F(BoxTest, AnEditedLineLosesItsBytesAndOnlyThatLine) {
    const std::string first = "A" + kAlike;
    const std::string second = "B" + kAlike;
    const std::string third = "C" + kAlike;
    box->SetText(first + "\r\n" + second + "\r\n" + third);
    TypeAtEndOfBlock(1, QStringLiteral("x"));
    const std::string converted = deck::EncodeCp932(deck::DecodeCp932(kAlike));
    EXPECT_EQ(box->Text(), first + "\r\nB" + converted + "x\r\n" + third);
    EXPECT_EQ(box->Line(1), "B" + converted + "x");

    // A line typed in (Japanese, by an input-method commit) reads as typed.
    TypeAtEndOfBlock(2, QString());
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("日本"));
    QApplication::sendEvent(box, &commit);
    EXPECT_EQ(box->Line(2), "C" + converted + Sj("日本"));
    EXPECT_EQ(box->Line(0), first) << "the untouched line keeps its bytes";
}

// Add and Change warn of the characters typed into a box that the code page
// cannot hold, a no-break space pasted from a web page among them: it reads
// back as "?", not as the space Qt's plain text shows it as.
TEST_F(BoxTest, NamesEveryCharacterTypedThatTheCodePageCannotHold) {
    box->SetText("a\r\nb");
    TypeAtEndOfBlock(0, QString::fromUtf16(u"\u00A0x\u00E9"));
    TypeAtEndOfBlock(1, QStringLiteral("\u00A0"));
    const ui::BoxControl control(box);
    EXPECT_EQ(control.CharactersLost(), "\u00A0\u00E9");
    EXPECT_EQ(box->Text(), "a?x?\r\nb?");

    box->SetText("a\r\nb");
    EXPECT_EQ(control.CharactersLost(), "") << "nothing typed";
}

TEST_F(BoxTest, AnEnterSplitsALineAndBothHalvesAreEdited) {
    box->SetText(kAlike + kAlike);
    QTextCursor c(box->document()->firstBlock());
    c.movePosition(QTextCursor::NextCharacter);
    box->setTextCursor(c);
    QTest::keyClick(box, Qt::Key_Return);
    const std::string converted = deck::EncodeCp932(deck::DecodeCp932(kAlike));
    EXPECT_EQ(box->Text(), converted + "\r\n" + converted);
    EXPECT_EQ(box->LineCount(), 2);
}

TEST_F(BoxTest, FontAndColourAreTheBoxsOwn) {
    study::FontSpec f;
    f.face = Sj("ＭＳ Ｐゴシック");
    f.height = 27;
    f.bold = true;
    f.italic = true;
    f.underline = true;
    f.strikeOut = true;
    f.pitch = study::Pitch::Variable;
    f.color = 0x123456;
    f.charset = study::kCharsetDefault;
    box->SetBoxFont(f);
    EXPECT_EQ(box->BoxFont(), f);
    EXPECT_EQ(box->font().pixelSize(), 27);
    EXPECT_TRUE(box->font().bold());
    EXPECT_TRUE(box->font().italic());
    EXPECT_TRUE(box->font().underline());
    EXPECT_TRUE(box->font().strikeOut());
    EXPECT_EQ(box->palette().color(QPalette::Active, QPalette::Text), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(QFontInfo(box->font()).family(), QStringLiteral("IPAPGothic"));

    // A font change keeps the bytes of the lines.
    box->SetText(kAlike);
    f.height = 12;
    box->SetBoxFont(f);
    EXPECT_EQ(box->Text(), kAlike);
}

TEST_F(BoxTest, AFilledBoxShowsItsFirstLines) {
    // Filled line by line, as a card is, the box still shows the start.
    box->SetText("");
    for (int i = 0; i < 12; ++i) box->AppendLine("line " + std::to_string(i));
    PaintedLineCount();
    EXPECT_EQ(box->verticalScrollBar()->value(), 0) << "scrolled to the first line";
    EXPECT_EQ(box->textCursor().position(), 0);
}

TEST_F(BoxTest, LooksLikeTheInsideOfItsPanel) {
    EXPECT_EQ(box->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(box->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(box->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_TRUE(box->tabChangesFocus());
    EXPECT_FALSE(box->isReadOnly());
    EXPECT_EQ(box->palette().color(QPalette::Base), box->palette().color(QPalette::Button));
    // A text longer than the box shows no scroll bar, so the wrap width
    // stays the box's width.
    std::string many;
    for (int i = 0; i < 30; ++i) many += "line\r\n";
    box->SetText(many);
    EXPECT_EQ(box->LineCount(), 30);
    PaintedLineCount();
    EXPECT_FALSE(box->verticalScrollBar()->isVisible());
    EXPECT_EQ(box->viewport()->width(), box->WrapWidth()) << "no scroll bar narrows it";
}

}  // namespace
}  // namespace test
