// A long text goes into a box in two steps: its start at once, and the whole
// text just after the paint that shows the start. Nothing a person or the
// program sees may tell that from one step: the pixels shown, the bytes and
// lines read back, where a key or a click acts, a text set in between.
#include <QApplication>
#include <QCoreApplication>
#include <QGlyphRun>
#include <QRawFont>
#include <QImage>
#include <QTest>
#include <QTextDocument>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "deck/card_text.h"
#include "main_window_support.h"
#include "study/controls.h"
#include "study/font.h"
#include "ui/detail/memo_box.h"
#include "ui/fonts.h"
#include "ui/text_bridge.h"

namespace test {
namespace {

// One line of about 230,000 characters, well beyond what goes in one step:
// words of kana and ASCII, and here and there a byte that decodes to
// nothing and a character whose bytes encode back otherwise (0xED40 comes
// back as 0xFA5C).
std::string LongLine() {
    const std::string kana = "\x83\x41\x83\x43\x83\x45";  // アイウ
    std::string s;
    for (int i = 0; s.size() < 300000; ++i) {
        s += kana + "word" + std::to_string(i) + ' ';
        if (i % 997 == 0) s += "\xFD\xED\x40";
    }
    return s;
}

qsizetype Units(const ui::MemoBox* box) { return box->document()->characterCount() - 1; }

bool WaitWhole(ui::MemoBox* box) {
    return QTest::qWaitFor([box] { return !box->Finishing(); });
}

class LongText : public ::testing::Test {
protected:
    void SetUp() override {
        parent = std::make_unique<QWidget>();
        box = DesignBox(*parent);
        other = DesignBox(*parent, 100);
        parent->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(parent.get()));
        ASSERT_TRUE(WaitWhole(box));
    }

    const std::string line = LongLine();
    std::unique_ptr<QWidget> parent;
    ui::MemoBox* box = nullptr;
    ui::MemoBox* other = nullptr;
};

TEST_F(LongText, TheFirstPaintShowsWhatTheWholeTextShows) {
    // The caret stays on, so that the two pictures differ by nothing but
    // the text, however long the steps take (in a sanitizer build the box's
    // reading ahead can carry the second past a blink).
    const int flash = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    box->clearFocus();
    box->setFocus();
    box->SetText(line);
    ASSERT_TRUE(box->Finishing()) << "the text went in in one step";
    const qsizetype start = Units(box);
    const QImage first = box->viewport()->grab().toImage();
    ASSERT_TRUE(WaitWhole(box));
    EXPECT_LT(start, Units(box) / 4) << "the first step laid out most of the text";
    const QImage whole = box->viewport()->grab().toImage();
    QApplication::setCursorFlashTime(flash);
    EXPECT_EQ(first, whole);
}

// The box read back at once gives what the same text read after one step
// gives: a long line set as a whole text (two steps) against the same lines
// appended to a box that already holds text (one step).
TEST_F(LongText, ReadsGetTheWholeTextAtOnce) {
    const std::string text = "first\r\n" + line + "\r\n";
    box->SetText(text);
    ASSERT_TRUE(box->Finishing());
    other->SetText("");
    other->AppendLine("first");
    other->AppendLine(line);
    ASSERT_FALSE(other->Finishing());
    ui::BoxControl twoSteps(box), oneStep(other);
    EXPECT_TRUE(twoSteps.Text() == text);
    ASSERT_EQ(twoSteps.LineCount(), oneStep.LineCount());
    for (int i = 0; i < oneStep.LineCount(); ++i) {
        ASSERT_TRUE(twoSteps.Line(i) == oneStep.Line(i)) << "line " << i;
    }
}

// A card's field appended to an emptied box goes in two steps too, and
// reads back whole.
TEST_F(LongText, AFieldShownInAnEmptyBoxReadsBackWhole) {
    const std::string field = "q|" + line + "|";
    ui::BoxControl control(box);
    control.SetText("");
    deck::SplitToBox(field, control, deck::LeadBytes::Cp932());
    ASSERT_TRUE(box->Finishing());
    EXPECT_EQ(box->textCursor().position(), 0);
    EXPECT_TRUE(control.Text() == "q\r\n" + line + "\r\n\r\n");
    ASSERT_TRUE(WaitWhole(box));
    EXPECT_TRUE(control.Text() == "q\r\n" + line + "\r\n\r\n");
}

// What a key or a click does before the whole text is in acts on the whole
// text: Ctrl+End goes to its end, not to the end of its start.
TEST_F(LongText, AKeyOrAClickBeforeTheWholeTextIsInActsOnIt) {
    box->SetText(line);
    box->setFocus();
    ASSERT_TRUE(box->Finishing());
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("z"));
    // A line typed in is stored as its characters encode.
    EXPECT_TRUE(ui::BoxControl(box).Text() == ui::ToCp932(ui::FromCp932(line) + QLatin1Char('z')));

    box->SetText(line);
    ASSERT_TRUE(box->Finishing());
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_FALSE(box->Finishing()) << "a click left the text unfinished";
    EXPECT_EQ(Units(box), ui::FromCp932(line).size());
}

// A text set before the whole of the last one is in replaces it for good.
TEST_F(LongText, ATextSetInBetweenIsNotOverwritten) {
    box->SetText(line);
    ASSERT_TRUE(box->Finishing());
    box->grab();  // the paint after which the whole text would go in
    box->SetText("short");
    EXPECT_FALSE(box->Finishing());
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(box->toPlainText(), QStringLiteral("short"));

    box->SetText(line);
    box->grab();
    ui::BoxControl control(box);
    control.SetText("");
    control.AppendLines(std::vector<std::string_view>{"x"});
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(box->toPlainText(), QStringLiteral("x\n"));
}

// A hidden box lays nothing out: its text waits, whole, until the box shows
// (a long one then goes in two steps) or is read.
TEST_F(LongText, AHiddenBoxLaysNothingOutUntilItShowsOrIsRead) {
    ui::BoxControl control(box);
    box->hide();
    const std::string field = "q|a\xED\x40";  // 0xED40 comes back as 0xFA5C once converted
    control.SetText("");
    deck::SplitToBox(field, control, deck::LeadBytes::Cp932());
    EXPECT_EQ(Units(box), 0) << "a hidden box took its text";
    EXPECT_EQ(control.Text(), "q\r\na\xED\x40\r\n") << "read while hidden";
    EXPECT_TRUE(box->isHidden());

    control.SetText("");
    deck::SplitToBox(field, control, deck::LeadBytes::Cp932());
    ASSERT_TRUE(box->Finishing());
    box->show();  // the box's text is in before it paints
    EXPECT_FALSE(box->Finishing());
    EXPECT_EQ(control.Text(), "q\r\na\xED\x40\r\n");

    box->hide();
    control.SetText(line);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(Units(box), 0);
    box->show();
    ASSERT_TRUE(box->Finishing()) << "a long text shown went in in one step";
    EXPECT_GT(Units(box), 0);
    EXPECT_LT(Units(box), ui::FromCp932(line).size() / 4);
    EXPECT_TRUE(WaitWhole(box));
    EXPECT_TRUE(control.Text() == line);
}

// How many of the box's blocks the editor has not laid out yet.
int Unlaid(const ui::MemoBox* box) {
    int n = 0;
    for (QTextBlock b = box->document()->firstBlock(); b.isValid(); b = b.next()) {
        if (b.layout()->lineCount() == 0) ++n;
    }
    return n;
}

// A field of thousands of lines, most of them wrapped, in a shown box: the
// editor lays out only what it shows, and Add or Change, reading the lines,
// would lay out the rest while the person waits for the question. The box
// lays them out and reads its lines while the program waits instead, and
// reads them again after a key; the lines are those a box that reads them
// only when asked gives.
TEST_F(LongText, AShownBoxReadsItsLinesWhileTheProgramWaits) {
    std::string field;
    for (int i = 0; i < 1500; ++i) {
        if (i > 0) field += '|';
        field += "\x83\x41\x83\x43 word" + std::to_string(i);
        if (i % 2 == 1) {
            for (int k = 0; k < 4; ++k) field += " and a few more words to wrap";
        }
    }
    ui::MemoBox* asked = DesignBox(*parent, 200);  // reads its lines only when asked
    asked->hide();
    ui::BoxControl control(box), askedControl(asked);
    for (ui::BoxControl* c : {&control, &askedControl}) {
        c->SetText("");
        deck::SplitToBox(field, *c, deck::LeadBytes::Cp932());
    }
    ASSERT_TRUE(WaitWhole(box));
    EXPECT_GT(Unlaid(box), 1000) << "the editor laid out more than it shows";
    ASSERT_TRUE(QTest::qWaitFor([this] { return box->LinesRead(); }));
    EXPECT_EQ(Unlaid(box), 0);
    EXPECT_FALSE(asked->LinesRead()) << "a hidden box read ahead";
    const std::string joined = deck::JoinBox(control);
    EXPECT_EQ(joined, deck::JoinBox(askedControl));
    EXPECT_GT(control.LineCount(), 2000) << "the lines did not wrap";

    // A key typed at the end: the lines are read again, with it.
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    QTest::keyClick(box, Qt::Key_Z);
    EXPECT_FALSE(box->LinesRead());
    ASSERT_TRUE(QTest::qWaitFor([this] { return box->LinesRead(); }));
    EXPECT_EQ(deck::JoinBox(control), joined + "|z");
}


// A long line of words in kana, kanji, full-width and plain letters, as a
// deck holds them: nothing in it needs shaping.
std::string PlainLongLine() {
    const std::string words[] = {"\x93\xfa\x96\x7b\x8c\xea",  // 日本語
                                 "\x82\xcc",                  // の
                                 "\x83\x65\x83\x58\x83\x67",  // テスト
                                 "\x82\x60\x82\x61",          // ＡＢ
                                 "\x81\x41", "word", "\xb1\xb2"};  // 、 word ｱｲ
    std::string s;
    for (int i = 0; s.size() < 400000; ++i) {
        s += words[i % 7];
        if (i % 3 == 0) s += ' ' + std::to_string(i) + ' ';
    }
    return s;
}

TEST(Shaping, IsLeftOutOnlyWhereNoCharacterNeedsIt) {
    const QFont face = ui::WindowFaceFont(12);
    const struct {
        const char16_t* text;
        bool needs;
        const char* why;
    } cases[] = {
        {u"日本語のテスト、ＡＢＣ ｱｲｳ word 123 ①㈱≒\t!", false, "the scripts of a deck"},
        {u"αβγ Жизнь café", false, "Greek, Cyrillic, Latin"},
        {u"cafe\u0301", true, "a combining mark"},
        {u"か\u3099", true, "a combining voiced mark"},
        {u"葛\U000E0100", true, "an ideographic variation selector"},
        {u"a\u200Db", true, "a joiner"},
        {u"soft\u00ADhyphen", true, "a soft hyphen"},
        {u"مرحبا", true, "a joining script"},
        {u"नमस्ते", true, "a script that reorders"},
        {u"\u1100\u1161", true, "conjoining Hangul letters"},
        {u"\U0001F1EF\U0001F1F5", true, "a flag"},
        {u"\U0001F44D\U0001F3FD", true, "an emoji modifier"},
        {u"\uE000", true, "a private character (drawn as a missing glyph)"},
        {u"\u0378", true, "a code point no character has"},
        {u"\xDC83", true, "a byte that decodes to nothing"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::NeedsShaping(QString::fromUtf16(c.text), face), c.needs) << c.why;
    }
}

// The glyphs of `text` laid out in `font` at a width of 400 pixels, and
// where they go, line by line and run by run, the runs of a line in the
// order of their faces.
std::vector<std::tuple<QString, QList<quint32>, QList<QPointF>>> Glyphs(const QString& text, const QFont& font) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextLayout layout(text, font);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(400);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    std::vector<std::tuple<QString, QList<quint32>, QList<QPointF>>> runs;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const std::size_t first = runs.size();
        for (const QGlyphRun& run : layout.lineAt(i).glyphRuns()) {
            runs.emplace_back(run.rawFont().familyName(), run.glyphIndexes(), run.positions());
        }
        std::sort(runs.begin() + static_cast<std::ptrdiff_t>(first), runs.end(),
                  [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
    }
    return runs;
}

// Every character code page 932 holds that needs no shaping is drawn
// unshaped as shaped in the window's face: the same glyphs at the same
// places, alone and side by side.
TEST(Shaping, LeftOutChangesNoCharacterOfCodePage932InTheWindowsFace) {
    const QFont face = ui::WindowFaceFont(12);
    QString all;
    for (int lead = 0x20; lead <= 0xFC; ++lead) {
        if (lead < 0x7F || (lead >= 0xA1 && lead <= 0xDF)) {
            all += ui::FromCp932(std::string(1, static_cast<char>(lead)));
            continue;
        }
        if (lead < 0x81 || (lead > 0x9F && lead < 0xE0)) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            const QString c = ui::FromCp932(std::string{static_cast<char>(lead), static_cast<char>(trail)});
            if (c.size() == 1 && !ui::NeedsShaping(c, face)) all += c;
        }
    }
    ASSERT_GT(all.size(), 7000);
    for (int pixels : {12, 16, 24}) {
        const QFont shaped = ui::WindowFaceFont(pixels);
        QFont unshaped = shaped;
        unshaped.setStyleStrategy(QFont::PreferNoShaping);
        EXPECT_TRUE(Glyphs(all, shaped) == Glyphs(all, unshaped)) << pixels << " pixels, side by side";
        QString spaced;
        for (QChar c : all) spaced += QString(c) + c + QLatin1String(" a");
        EXPECT_TRUE(Glyphs(spaced, shaped) == Glyphs(spaced, unshaped)) << pixels << " pixels, between letters";
    }
}

// A long line that needs no shaping is laid out without: its lines and its
// pixels are those the shaped layout gives, in the window's face.
TEST_F(LongText, ALongLineLaidOutUnshapedLooksAndWrapsAsShaped) {
    const std::string plain = PlainLongLine();
    // A private character at its end (0xF040) makes the other box shape it.
    const std::string shaped = plain + "\xF0\x40";
    box->SetText(plain);
    other->setGeometry(box->geometry());
    other->SetText(shaped);
    ASSERT_TRUE(WaitWhole(box));
    ASSERT_TRUE(WaitWhole(other));
    ASSERT_EQ(box->font().styleStrategy() & QFont::PreferNoShaping, QFont::PreferNoShaping);
    ASSERT_EQ(other->font().styleStrategy() & QFont::PreferNoShaping, 0);
    // The pictures without the caret, which only the box with the focus shows.
    box->setCursorWidth(0);
    other->setCursorWidth(0);
    EXPECT_EQ(box->viewport()->grab().toImage(), other->viewport()->grab().toImage());
    ui::BoxControl unshapedLines(box), shapedLines(other);
    ASSERT_GT(unshapedLines.LineCount(), 1000);
    ASSERT_GE(shapedLines.LineCount(), unshapedLines.LineCount());
    for (int i = 0; i + 1 < unshapedLines.LineCount(); ++i) {
        ASSERT_TRUE(unshapedLines.Line(i) == shapedLines.Line(i)) << "line " << i;
    }

    // The next text is shaped again when it needs it.
    box->SetText("cafe");
    EXPECT_EQ(box->font().styleStrategy() & QFont::PreferNoShaping, 0);
}

// A field taken from a box whose lines are not read yet is read when asked
// for, and before anything changes the box's lines: it is always the field
// the box gave when taken.
TEST_F(LongText, AFieldTakenIsTheOneTheBoxGaveWhateverComesAfter) {
    ui::BoxControl control(box);
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"a new text", [&] { control.SetText("short"); }},
        {"a line added", [&] { control.AppendLine("more"); }},
        {"a new font", [&] {
             study::FontSpec f = control.Font();
             f.height += 4;
             control.SetFont(f);
         }},
        {"a key typed", [&] {
             box->setFocus();
             QTest::keyClick(box, Qt::Key_Z);
         }},
        {"nothing", [] {}},
    };
    const std::string plain = PlainLongLine();
    const study::FontSpec font = control.Font();
    for (const auto& c : changes) {
        control.SetFont(font);
        control.SetText("");
        deck::SplitToBox("q|" + plain, control, deck::LeadBytes::Cp932());
        std::shared_ptr<study::BoxField> field = control.TakeField();
        EXPECT_FALSE(box->LinesRead()) << c.what << ": read when taken";
        const std::string given = deck::JoinBox(control);
        c.change();
        EXPECT_TRUE(field->Get() == given) << c.what;
    }
}


// A field let go before it was read (a question answered No) is never read:
// nothing lays the box out for it.
TEST_F(LongText, AFieldLetGoIsNotRead) {
    ui::BoxControl control(box);
    control.SetText(PlainLongLine());
    ASSERT_TRUE(WaitWhole(box));
    std::shared_ptr<study::BoxField> field = control.TakeField();
    ASSERT_FALSE(box->LinesRead());
    field.reset();
    // The wheel: an action on the box that changes nothing of its lines.
    QWheelEvent wheel(QPointF(5, 5), box->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(box->viewport(), &wheel);
    EXPECT_FALSE(box->LinesRead()) << "the box read its lines for a field no one holds";
}

}  // namespace
}  // namespace test
