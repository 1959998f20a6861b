// The plain box keeps the box rules the card display and JoinBox rely on;
// the plain controls start as the window is designed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "deck/card_text.h"
#include "study/font.h"
#include "study/plain_controls.h"
#include "support/sjis.h"

namespace {

using study::PlainBox;
using test::Sj;
using Lines = std::vector<std::string>;

// One way of filling a fresh box, the raw text it must then hold, and the lines it must report.
// Text and lines are checked apart because a final break ends a line and does not open another:
// "a\r\n" is one line, not two.
struct BoxCase {
    const char* name;
    std::function<void(PlainBox&)> build;
    std::string text;
    Lines lines;
};

// AppendLine keeps the ending it finds. Text that is empty or ends in a break gets the line plus a
// break; text without a final break gets the break in front and none behind, so "a" with b and c
// appended becomes "a\r\nb\r\nc". An empty box has no lines, whereas "\r\n" has one empty line.
TEST(PlainBox, KeepsTheBoxRules) {
    const BoxCase cases[] = {
        {"empty box", [](PlainBox&) {}, "", {}},
        {"append to empty", [](PlainBox& b) { b.AppendLine("a"); }, "a\r\n", {"a"}},
        {"append an empty line to empty", [](PlainBox& b) { b.AppendLine(""); }, "\r\n", {""}},
        {"append after a final break",
         [](PlainBox& b) { b.SetText("a\r\n"); b.AppendLine("b"); }, "a\r\nb\r\n", {"a", "b"}},
        {"append after text without a final break",
         [](PlainBox& b) { b.SetText("a"); b.AppendLine("b"); b.AppendLine("c"); },
         "a\r\nb\r\nc", {"a", "b", "c"}},
        {"append empty lines", [](PlainBox& b) { b.AppendLine("x"); b.AppendLine(""); b.AppendLine(""); },
         "x\r\n\r\n\r\n", {"x", "", ""}},
        {"empty line inside", [](PlainBox& b) { b.SetText("a\r\n\r\nb"); }, "a\r\n\r\nb", {"a", "", "b"}},
        {"two breaks only", [](PlainBox& b) { b.SetText("\r\n\r\n"); }, "\r\n\r\n", {"", ""}},
        {"emptied", [](PlainBox& b) { b.AppendLine("a"); b.SetText(""); }, "", {}},
        {"spaces are text", [](PlainBox& b) { b.SetText("a\r\n "); }, "a\r\n ", {"a", " "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlainBox box;
        c.build(box);
        EXPECT_EQ(box.Text(), c.text);
        EXPECT_EQ(box.LineCount(), static_cast<int>(c.lines.size()));
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(box.Line(static_cast<int>(i)), c.lines[i]) << "line " << i;
        // Reading outside the lines gives an empty string, not an error. A caller can't tell that
        // from a real empty line and has to go by LineCount.
        EXPECT_EQ(box.Line(box.LineCount()), "");
        EXPECT_EQ(box.Line(-1), "");
    }
}

// The limit applies to reading through Line, not to what the box holds: DisplayedLines still has
// all 5000 bytes. JoinBox is held to the same limit, so the last 904 bytes are missing from the
// joined field, and they do not spill into the next line.
TEST(PlainBox, ReadsAtMost4096BytesOfALine) {
    PlainBox box;
    const std::string longLine(5000, 'x');
    box.AppendLine(longLine);
    box.AppendLine("next");
    EXPECT_EQ(box.Line(0), std::string(deck::kMaxLineRead, 'x'));
    EXPECT_EQ(box.Line(1), "next");
    EXPECT_EQ(box.DisplayedLines()[0], longLine);
    EXPECT_EQ(deck::JoinBox(box), std::string(4096, 'x') + "|next");
}

// The width counts bytes, not characters, and 0 turns wrapping off.
struct WrapCase {
    const char* name;
    std::size_t width;
    std::string text;
    Lines lines;
};

// A line is cut before the character that would cross the width, which can leave a byte unused: at
// width 4, "aあ" takes three bytes and い would make five. A character wider than the box still gets
// a line to itself, so wrapping always moves on. A real break starts afresh: "xy" is not drawn up
// behind "ef".
TEST(PlainBox, WrapsLongLinesWithoutSplittingATwoByteCharacter) {
    // The byte 0x7C is also the "|" that separates parts of a field. As the second byte of a
    // character it must stay with its lead byte, or half a character would be left on each line.
    const WrapCase cases[] = {
        {"no wrapping", 0, std::string(100, 'a'), {std::string(100, 'a')}},
        {"exactly the width", 4, "abcd", {"abcd"}},
        {"cut after the width", 4, "abcdefghij", {"abcd", "efgh", "ij"}},
        {"each line on its own", 4, "abcdef\r\nxy\r\n", {"abcd", "ef", "xy"}},
        {"two-byte characters", 3, Sj("あいう"), {Sj("あ"), Sj("い"), Sj("う")}},
        {"a character does not straddle the edge", 4, Sj("aあい"), {Sj("aあ"), Sj("い")}},
        {"trail byte 0x7C stays with its lead", 2, "a\x83|b", {"a", "\x83|", "b"}},
        {"a character wider than the box", 1, Sj("あa"), {Sj("あ"), "a"}},
        {"empty line stays one line", 3, "\r\nabcd", {"", "abc", "d"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlainBox box;
        box.SetWrapWidth(c.width);
        box.SetText(c.text);
        EXPECT_EQ(box.DisplayedLines(), c.lines);
        EXPECT_EQ(box.LineCount(), static_cast<int>(c.lines.size()));
        // Wrapping exists only in the lines read out; were it written into the text, a later
        // change of width could not undo it.
        EXPECT_EQ(box.Text(), c.text) << "a wrap adds nothing to the text";
    }
}

// Lines follow the current width, whichever of text and width was set first, and width 0 brings
// back the single line.
TEST(PlainBox, ChangingTheWidthRewrapsTheSameText) {
    PlainBox box;
    box.SetText("abcdef");
    EXPECT_EQ(box.LineCount(), 1);
    box.SetWrapWidth(2);
    EXPECT_EQ(box.DisplayedLines(), (Lines{"ab", "cd", "ef"}));
    box.SetWrapWidth(0);
    EXPECT_EQ(box.DisplayedLines(), (Lines{"abcdef"}));
}

// Fields put into a box and joined back.
TEST(PlainBox, SplitAndJoinRoundTrip) {
    struct Case {
        std::string field;
        Lines lines;
    };
    // Each separator adds a line, so n of them give n + 1 lines, empty ones included. In code page
    // 932 ポ is 0x83 0x7C, so "ポ|x" holds the byte 0x7C twice and only the second one separates; a
    // plain byte search would cut the character in half.
    const Case cases[] = {
        {"", {""}},
        {"|", {"", ""}},
        {"A|", {"A", ""}},
        {"a||b", {"a", "", "b"}},
        {"|x", {"", "x"}},
        {Sj("apple|りんご"), {"apple", Sj("りんご")}},
        {Sj("ポ|x"), {Sj("ポ"), "x"}},
        {Sj("亜|x"), {Sj("亜"), "x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::Utf8(c.field));
        PlainBox box;
        deck::SplitToBox(c.field, box, deck::LeadBytes::Cp932());
        EXPECT_EQ(box.DisplayedLines(), c.lines);
        // Splitting ends every part with a break, the last one too. JoinBox must not take that
        // final break for one more, empty part, or each round trip would lengthen the field by a
        // "|".
        EXPECT_TRUE(std::string_view(box.Text()).ends_with("\r\n"));
        EXPECT_EQ(deck::JoinBox(box), c.field) << "no trailing | for the final break";
    }
    // A box with no lines joins to the same empty field as a box with one empty line, so the field
    // does not tell them apart.
    PlainBox empty;
    EXPECT_EQ(deck::JoinBox(empty), "");
}

// A line wider than the box is stored with a "|" at each wrap point and
// comes back as the same parts.
TEST(PlainBox, AWrappedLineJoinsAtEachWrapPoint) {
    // At width 4 the text falls into "abcd", "efあ" (1 + 1 + 2 bytes) and "いう" (2 + 2).
    PlainBox box;
    box.SetWrapWidth(4);
    box.SetText(Sj("abcdefあいう"));
    const std::string field = deck::JoinBox(box);
    EXPECT_EQ(field, Sj("abcd|efあ|いう"));

    // The parts now stand between real breaks, and each fits the width, so nothing wraps again.
    // Only the displayed lines are compared, since the text of the two boxes differs by those
    // breaks.
    PlainBox again;
    again.SetWrapWidth(4);
    deck::SplitToBox(field, again, deck::LeadBytes::Cp932());
    EXPECT_EQ(again.DisplayedLines(), box.DisplayedLines());
}

// A box wraps by the characters of the code page it is bound to, as that
// code page is when the box reads its lines: "ポ" in UTF-8 is one character
// of three bytes, its bytes read as code page 932 two.
TEST(PlainBox, WrapsInTheCodePageItIsBoundTo) {
    // The three bytes are E3 83 9D. Code page 932 takes E3 as a lead byte with 83 behind it and
    // leaves 9D over for a second line. In UTF-8 they are one character, which stays whole
    // although it is wider than the box.
    PlainBox box;
    box.SetWrapWidth(2);
    box.SetText("ポ");
    EXPECT_EQ(box.DisplayedLines(), (Lines{"\xE3\x83", "\x9D"})) << "code page 932 until bound";
    deck::CodePage cp = deck::CodePage::Utf8;
    box.BindCodePage(cp);
    EXPECT_EQ(box.DisplayedLines(), (Lines{"ポ"}));
    // Only the variable changes, with no second bind. The box refers to cp instead of keeping a
    // copy, so cp has to live as long as the box is read.
    cp = deck::CodePage::Cp932;
    box.SetText("ポ");
    EXPECT_EQ(box.DisplayedLines(), (Lines{"\xE3\x83", "\x9D"}));
}

// Bind gives the boxes the form's code page, which they follow.
TEST(PlainControls, BindGivesTheBoxesTheCodePage) {
    study::PlainControls c;
    deck::CodePage cp = deck::CodePage::Utf8;
    c.Bind(cp);
    c.Memo1.SetWrapWidth(2);
    c.Memo1.SetText("ポ");
    EXPECT_EQ(c.Memo1.DisplayedLines(), (Lines{"ポ"}));
}

// Pins the state before any start-up code runs. Commands for moving on and marking a card are
// disabled until there is a deck, while Miru, Button2 and N4 are enabled from the outset.
TEST(PlainControls, StartAsTheWindowIsDesigned) {
    study::PlainControls c;
    EXPECT_EQ(c.Form1.Caption(), Sj("☆Tavrin"));
    EXPECT_EQ(c.Memo1.Text(), "Memo1");
    EXPECT_EQ(c.Memo2.DisplayedLines(), (Lines{"  Box2", "", "", ""}));
    EXPECT_EQ(c.Memo3.DisplayedLines(), (Lines{"  Box3", ""}));
    EXPECT_EQ(c.Label4.Caption(), Sj("第   問"));
    for (const study::PlainLabel* l : {&c.nmon, &c.kmon, &c.zmon}) EXPECT_EQ(l->Caption(), "000");
    EXPECT_EQ(c.Panel4.Caption(), "Karteva");
    EXPECT_EQ(c.ComboBox1.Text(), "5");

    EXPECT_EQ(c.Susumeru.Caption(), ">>");
    EXPECT_EQ(c.Sakujo.Caption(), Sj("記憶完了(&Q)"));
    EXPECT_EQ(c.BitBtn2.Caption(), "Timer");
    EXPECT_FALSE(c.Susumeru.Enabled());
    EXPECT_FALSE(c.Button3.Enabled());
    EXPECT_FALSE(c.Sakujo.Enabled());
    EXPECT_TRUE(c.Miru.Enabled());
    EXPECT_TRUE(c.Button2.Enabled());
    EXPECT_TRUE(c.BitBtn2.Enabled()) << "start-up disables it, not the design";
    EXPECT_FALSE(c.Modoru.Enabled());
    EXPECT_FALSE(c.N2.Enabled());
    EXPECT_FALSE(c.N3.Enabled());
    EXPECT_TRUE(c.N4.Enabled());
    EXPECT_FALSE(c.N4.Checked());
    for (const PlainBox* b : {&c.Memo1, &c.Memo2, &c.Memo3}) EXPECT_TRUE(b->Visible());

    study::FontSpec box1{study::kDefaultFace, 21, study::Pitch::Default, true, false, false, false,
                         study::color::kGreen, study::kCharsetShiftJis};
    study::FontSpec box2{study::kDefaultFace, 16, study::Pitch::Default, false, false, false, false,
                         study::color::kMaroon, study::kCharsetShiftJis};
    // Copied so that the third box can differ from the second in colour alone.
    study::FontSpec box3 = box2;
    box3.color = study::color::kNavy;
    EXPECT_EQ(c.Memo1.Font(), box1);
    EXPECT_EQ(c.Memo2.Font(), box2);
    EXPECT_EQ(c.Memo3.Font(), box3);
    EXPECT_EQ(study::kDefaultFace, Sj("ＭＳ Ｐゴシック"));
    EXPECT_EQ(c.Focused(), "");
}

// Several controls share a type, so two swapped pointers would still compile; comparing addresses
// one by one catches that.
TEST(PlainControls, BindGivesEachControlUnderItsOwnName) {
    study::PlainControls c;
    const deck::CodePage cp = deck::CodePage::Cp932;
    // The result holds addresses inside c, so c must outlive it.
    const study::Controls b = c.Bind(cp);
    EXPECT_EQ(b.Form1, &c.Form1);
    EXPECT_EQ(b.Memo1, &c.Memo1);
    EXPECT_EQ(b.Memo2, &c.Memo2);
    EXPECT_EQ(b.Memo3, &c.Memo3);
    EXPECT_EQ(b.Label4, &c.Label4);
    EXPECT_EQ(b.nmon, &c.nmon);
    EXPECT_EQ(b.kmon, &c.kmon);
    EXPECT_EQ(b.zmon, &c.zmon);
    EXPECT_EQ(b.Panel4, &c.Panel4);
    EXPECT_EQ(b.Susumeru, &c.Susumeru);
    EXPECT_EQ(b.Miru, &c.Miru);
    EXPECT_EQ(b.Button2, &c.Button2);
    EXPECT_EQ(b.Button3, &c.Button3);
    EXPECT_EQ(b.Sakujo, &c.Sakujo);
    EXPECT_EQ(b.BitBtn2, &c.BitBtn2);
    EXPECT_EQ(b.Modoru, &c.Modoru);
    EXPECT_EQ(b.N2, &c.N2);
    EXPECT_EQ(b.N3, &c.N3);
    EXPECT_EQ(b.N4, &c.N4);
    EXPECT_EQ(b.ComboBox1, &c.ComboBox1);
}

// A request for a disabled control is ignored and the focus stays where it was. What counts is the
// state at the time of the call: Susumeru is refused, then accepted once enabled, and Memo2 is
// refused after being switched off.
TEST(PlainControls, FocusMovesOnlyToAnEnabledControl) {
    study::PlainControls c;
    study::FocusTo(c.Miru);
    EXPECT_EQ(c.Focused(), "Miru");
    study::FocusTo(c.Susumeru);  // disabled in the design
    EXPECT_EQ(c.Focused(), "Miru");
    c.Susumeru.SetEnabled(true);
    study::FocusTo(c.Susumeru);
    EXPECT_EQ(c.Focused(), "Susumeru");
    study::FocusTo(c.Memo1);
    EXPECT_EQ(c.Focused(), "Memo1");
    c.Memo2.SetEnabled(false);
    study::FocusTo(c.Memo2);
    EXPECT_EQ(c.Focused(), "Memo1");
}

}  // namespace
