/*
 * Checks that a field with "|" between its lines can be spread over a line box and gathered again
 * without losing a byte. SplitToBox appends the lines to a box and JoinBox reads them back;
 * TextBox stands in for the window's box, and BoxLines and Split turn its content into a vector to
 * compare. Which "|" bytes separate depends on a LeadBytes table, since in code page 932 the same
 * byte can be the second half of a character. The table is therefore tested first, and its
 * StartsCharacter later serves as the yardstick for random fields.
 */
#include "deck/card_text.h"

#include <gtest/gtest.h>

#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "deck/lead_bytes.h"
#include "support/sjis.h"

namespace {

using deck::JoinBox;
using deck::LeadBytes;
using deck::SplitToBox;
using test::Sj;
using Lines = std::vector<std::string>;

// A box as the window's boxes behave, without wrapping: its whole text has
// CR LF between lines; appending writes the line and CR LF, or CR LF and
// the line when the text ends in a line without a break; the empty line
// after a final break is not counted; reading a line gives at most 4096
// bytes of it.
class TextBox : public deck::ILineBox {
public:
    void SetText(std::string text) { text_ = std::move(text); }
    const std::string& Text() const { return text_; }

    void AppendLine(const std::string& line) override {
        // An empty box counts as ending in a break, so a box filled only by appending always ends
        // in CR LF. Only text set without a final break takes the other branch: "a" plus line "b"
        // becomes "a\r\nb", left open.
        const bool endsInBreak = text_.empty() || text_.ends_with("\r\n");
        if (endsInBreak) text_ += line + "\r\n";
        else text_ += "\r\n" + line;
    }
    int LineCount() const override { return static_cast<int>(Split().size()); }
    std::string Line(int i) const override {
        const Lines lines = Split();
        if (i < 0 || i >= static_cast<int>(lines.size())) return "";
        return lines[static_cast<std::size_t>(i)].substr(0, deck::kMaxLineRead);
    }

private:
    Lines Split() const {
        Lines lines;
        std::size_t start = 0;
        // Stopping at the end of the text is what leaves out the line after a final break: ""
        // gives no lines, "\r\n" one empty line and "\r\n\r\n" two.
        while (start < text_.size()) {
            const auto end = text_.find("\r\n", start);
            if (end == std::string::npos) {
                lines.push_back(text_.substr(start));
                break;
            }
            lines.push_back(text_.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }
    std::string text_;
};

// Reads through LineCount and Line as a caller of the interface would, so a line longer than
// kMaxLineRead arrives cut.
Lines BoxLines(const TextBox& box) {
    Lines lines;
    for (int i = 0; i < box.LineCount(); ++i) lines.push_back(box.Line(i));
    return lines;
}

Lines Split(const std::string& field, const LeadBytes& lead = deck::LeadBytesOf(deck::CodePage::Cp932)) {
    TextBox box;
    SplitToBox(field, box, lead);
    return BoxLines(box);
}

// ------------------------------------------------------------- lead bytes

TEST(LeadBytes, Cp932Ranges) {
    const LeadBytes& lead = deck::LeadBytesOf(deck::CodePage::Cp932);
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int b = 0; b < 256; ++b) {
        const bool expected = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(lead.IsLead(static_cast<unsigned char>(b)), expected) << "byte " << b;
    }
}

TEST(LeadBytes, EmptyHasNone) {
    const LeadBytes none{};
    for (int b = 0; b < 256; ++b) EXPECT_FALSE(none.IsLead(static_cast<unsigned char>(b)));
}

TEST(LeadBytes, StartsCharacterCountsLeadBytesBefore) {
    const LeadBytes lead = LeadBytes::Cp932();
    struct Case {
        std::string s;
        std::size_t pos;
        bool starts;
    };
    const std::vector<Case> cases = {
        {"a|", 1, true},
        {"\x83|", 1, false},             // ポ: the "|" is its trail byte
        {"\x88\x9F|", 2, true},          // 亜 then "|": two lead-range bytes before
        {"\x81\x81\x81|", 3, false},     // three before: odd
        {"a\x81\x81|", 3, true},         // the run stops at "a"
        {"|", 0, true},
        {"\x83", 0, true},               // a lead byte starts its character
    };
    for (const auto& c : cases) EXPECT_EQ(lead.StartsCharacter(c.s.data(), c.pos), c.starts) << c.s;
    // With no lead bytes the run before the "|" has length zero, so the bar starts a character
    // even after 0x83.
    EXPECT_TRUE(LeadBytes{}.StartsCharacter("\x83|", 1));
}

// -------------------------------------------------------------- SplitToBox

struct SplitCase {
    const char* name;
    std::string field;
    Lines lines;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SplitCase.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}


class SplitCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCases, Cp932) { EXPECT_EQ(Split(GetParam().field), GetParam().lines); }

// The name field becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores. In LeadByteBeforeSeparatorAtEnd, 0x83 takes the "|" as its trail byte, so
// the field stays one line.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitCases,
    ::testing::Values(
        SplitCase{"TwoLines", Sj("apple|りんご"), {"apple", Sj("りんご")}},
        SplitCase{"PoKeepsItsTrailByte", Sj("ポ|x"), {Sj("ポ"), "x"}},
        SplitCase{"AWithLeadRangeTrail", Sj("亜|x"), {Sj("亜"), "x"}},
        SplitCase{"OnlySeparator", "|", {"", ""}},
        SplitCase{"Empty", "", {""}},
        SplitCase{"TrailingSeparator", "A|", {"A", ""}},
        SplitCase{"DoubleSeparator", "A||B", {"A", "", "B"}},
        SplitCase{"LeadingSeparator", "|A", {"", "A"}},
        SplitCase{"LoneLeadByteAtEnd", "a|\x83", {"a", "\x83"}},
        SplitCase{"LeadByteBeforeSeparatorAtEnd", "a\x83|", {"a\x83|"}},
        SplitCase{"SeveralTwoByteTrails", Sj("ポポ|ソ表"), {Sj("ポポ"), Sj("ソ表")}},
        SplitCase{"HalfWidthKatakanaAreSingle", Sj("ｱ|ｲ"), {Sj("ｱ"), Sj("ｲ")}},
        SplitCase{"InvalidBytesAreSingle", "\x80|\xA0|\xFD", {"\x80", "\xA0", "\xFD"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SplitToBox, WithoutTwoByteSupportEverySeparatorCounts) {
    // ポ is 0x83 0x7C, so the bytes are 83 7C 7C 78: both bars separate, with an empty line between
    // them.
    EXPECT_EQ(Split(Sj("ポ|x"), LeadBytes{}), (Lines{"\x83", "", "x"}));
    EXPECT_EQ(Split("A||B", LeadBytes{}), (Lines{"A", "", "B"}));
}

TEST(SplitToBox, KSeparatorsGiveKPlusOneLines) {
    for (int k = 0; k < 6; ++k) EXPECT_EQ(Split(std::string(static_cast<std::size_t>(k), '|')).size(), static_cast<std::size_t>(k + 1));
}

TEST(SplitToBox, FilledBoxEndsWithABreak) {
    TextBox box;
    SplitToBox("a||b", box, LeadBytes::Cp932());
    EXPECT_EQ(box.Text(), "a\r\n\r\nb\r\n");
}

// The separators are exactly the "|" bytes that start a character by the
// backwards count of lead bytes, over random fields.
TEST(SplitToBox, AgreesWithBackwardsLeadByteCount) {
    std::mt19937 rng(3);
    // "|" is in the alphabet twice, as itself and as \x7C, so it is drawn for 2 of 11 picks and
    // separators are common.
    const std::string alphabet = "a|\x7C\x81\x83\x88\x9F\xE0\xFC\xFD\x40";
    for (const LeadBytes& lead : {LeadBytes::Cp932(), LeadBytes{}}) {
        for (int round = 0; round < 2000; ++round) {
            std::string field;
            const std::size_t len = rng() % 24;
            while (field.size() < len) field += alphabet[rng() % alphabet.size()];
            // Starts with one empty line, because a field without separators, even an empty one,
            // still gives one line.
            Lines expected(1);
            for (std::size_t i = 0; i < field.size(); ++i) {
                if (field[i] == '|' && lead.StartsCharacter(field.data(), i)) expected.emplace_back();
                else expected.back() += field[i];
            }
            ASSERT_EQ(Split(field, lead), expected) << "field of " << field.size() << " bytes";
        }
    }
}

// ---------------------------------------------------------------- JoinBox

TEST(JoinBox, Cases) {
    TextBox box;
    EXPECT_EQ(JoinBox(box), "");
    box.SetText("a\r\n\r\nb");
    EXPECT_EQ(JoinBox(box), "a||b");
    box.SetText("a\r\n\r\nb\r\n");  // a final break adds no line
    EXPECT_EQ(JoinBox(box), "a||b");
    box.SetText("\r\n");
    // One empty line joins to the same "" as a box with no lines; a "|" appears only from the
    // second line on.
    EXPECT_EQ(JoinBox(box), "");
    box.SetText("\r\n\r\n");
    EXPECT_EQ(JoinBox(box), "|");
    // A typed "|" is not escaped, so the next split turns that one line into two.
    box.SetText("typed | by hand");
    EXPECT_EQ(JoinBox(box), "typed | by hand");
    EXPECT_EQ(Split(JoinBox(box)), (Lines{"typed ", " by hand"}));
}

TEST(JoinBox, TakesAtMost4096BytesOfALine) {
    TextBox box;
    // The 904 bytes past the limit are dropped, yet the following line is still joined.
    box.SetText(std::string(5000, 'x') + "\r\nb");
    EXPECT_EQ(JoinBox(box), std::string(4096, 'x') + "|b");
}

// Split then join gives the field back, for fields with and without
// two-byte characters whose trail byte is "|".
TEST(SplitThenJoin, GivesTheFieldBack) {
    std::mt19937 rng(5);
    // No piece holds CR LF, which the box would take for a line break, and 11 pieces of at most
    // two bytes stay far below the 4096-byte limit. The lone 0x83 may pair with whatever follows:
    // before "||" it takes the first bar and only the second separates.
    const std::vector<std::string> pieces = {"a", "|", "||", " ", Sj("ポ"), Sj("亜"), Sj("表"), Sj("ｱ"), "\x80", "\xFD", "\x83"};
    for (int round = 0; round < 3000; ++round) {
        std::string field;
        const std::size_t n = rng() % 12;
        for (std::size_t i = 0; i < n; ++i) field += pieces[rng() % pieces.size()];
        // AppendLine only adds to the text, so a reused box would still hold the previous round's
        // lines.
        TextBox box;
        SplitToBox(field, box, LeadBytes::Cp932());
        ASSERT_EQ(JoinBox(box), field) << "round " << round;
    }
    // With an empty table ポ is cut in two at its trail byte, but the join puts a "|" back in the
    // same place, so the bytes still match.
    for (const std::string& field : {std::string("A||B"), std::string("|"), std::string(""), Sj("ポ|x")}) {
        TextBox box;
        SplitToBox(field, box, LeadBytes{});
        EXPECT_EQ(JoinBox(box), field);
    }
}

}  // namespace
