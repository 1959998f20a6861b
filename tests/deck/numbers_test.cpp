/*
 * Pins down how decimal text becomes a 32-bit int and back. A table of texts fixes what ParseCount
 * skips, where it stops and what it gives when there is no number. A loop over growing digit
 * strings then compares it with separate unsigned arithmetic. The last tests fix the text IntToStr
 * gives and feed it to ParseCount, so the two must agree at both ends of the int range.
 */
#include "deck/numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

#include "support/sjis.h"

namespace {

using deck::IntToStr;
using deck::ParseCount;

struct ParseCase {
    std::string text;
    int value;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << "'";
    // Unsigned, so that a byte from 0x80 up stays positive: as a negative char its shifted value
    // would index before the hex digits. 0xA0 prints as \xA0.
    for (unsigned char b : c.text) {
        if (b >= 0x20 && b < 0x7F) *os << static_cast<char>(b);
        else *os << "\\x" << "0123456789ABCDEF"[b >> 4] << "0123456789ABCDEF"[b & 15];
    }
    *os << "'";
}


class ParseCountCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCountCases, Value) {
    EXPECT_EQ(ParseCount(GetParam().text), GetParam().value) << "text '" << GetParam().text << "'";
}

// The literals split after \x08 and \xA0 because a hex escape would otherwise take the following 4
// and 2 as its own digits.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseCountCases,
    ::testing::Values(
        ParseCase{" 7", 7}, ParseCase{"+7", 7}, ParseCase{"-7", -7}, ParseCase{"7x", 7}, ParseCase{"", 0},
        ParseCase{"x", 0}, ParseCase{"- 7", 0}, ParseCase{"2147483648", INT_MIN},
        ParseCase{"12abc", 12}, ParseCase{"3.9", 3}, ParseCase{"abc", 0}, ParseCase{"0", 0},
        ParseCase{"007", 7}, ParseCase{"-0", 0}, ParseCase{"+", 0}, ParseCase{"-", 0}, ParseCase{"+-1", 0},
        ParseCase{"--1", 0},
        // Leading 0x09 to 0x0D and 0x20 are skipped, nothing else.
        ParseCase{"\t\n\v\f\r 42", 42}, ParseCase{"\x08" "42", 0}, ParseCase{"\xA0" "42", 0},
        ParseCase{test::Sj("　") + "42", 0},  // full-width space
        ParseCase{test::Sj("４２"), 0},       // full-width digits
        ParseCase{"4 2", 4}, ParseCase{"42 ", 42},
        // 32-bit wrap-around.
        ParseCase{"2147483647", INT_MAX}, ParseCase{"-2147483648", INT_MIN},
        ParseCase{"-2147483649", INT_MAX}, ParseCase{"2147483649", INT_MIN + 1},
        ParseCase{"4294967295", -1}, ParseCase{"4294967296", 0}, ParseCase{"4294967303", 7},
        ParseCase{"-4294967297", -1}, ParseCase{"99999999999", 1215752191},
        ParseCase{"123456789012345678901234567890", 1312754386}));

TEST(ParseCount, WrapsLikeUnsigned32BitArithmetic) {
    // Long digit strings: the value modulo 2^32, read as signed.
    std::string digits;
    std::uint64_t exact = 0;  // modulo 2^64, which keeps the value modulo 2^32
    for (int i = 0; i < 60; ++i) {
        const int d = (i * 7 + 3) % 10;
        digits += static_cast<char>('0' + d);
        exact = exact * 10 + static_cast<std::uint64_t>(d);
        // The tenth digit gives 3074185296, the first value past INT_MAX, expected as 3074185296 -
        // 4294967296 = -1220782000.
        EXPECT_EQ(ParseCount(digits), static_cast<std::int32_t>(static_cast<std::uint32_t>(exact))) << digits;
        // Negated while still unsigned, where wrapping is defined; negating INT_MIN as an int
        // would overflow.
        EXPECT_EQ(ParseCount("-" + digits),
                  static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(exact))) << digits;
    }
}

TEST(IntToStr, DecimalWithoutLeadingZeros) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(7), "7");
    EXPECT_EQ(IntToStr(-3), "-3");
    EXPECT_EQ(IntToStr(100), "100");
    EXPECT_EQ(IntToStr(INT_MAX), "2147483647");
    EXPECT_EQ(IntToStr(INT_MIN), "-2147483648");
}

// INT_MIN survives because its digits, 2147483648, wrap to INT_MIN and negating that modulo 2^32
// changes nothing.
TEST(IntToStr, ParseCountReadsItBack) {
    for (int n : {0, 1, -1, 9, 10, -10, 65535, INT_MAX, INT_MIN, INT_MIN + 1, 123456789, -987654321})
        EXPECT_EQ(ParseCount(IntToStr(n)), n);
}

}  // namespace
