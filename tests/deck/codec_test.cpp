#include "deck/codec.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/sjis.h"

namespace {

using deck::DecodeCp932;
using deck::EncodeCp932;
using deck::kRawByteBase;
using deck::NativeToText;

std::u16string Raw(unsigned char b) { return std::u16string(1, static_cast<char16_t>(kRawByteBase + b)); }

std::string Hex(const std::string& bytes) {
    std::string s;
    char buf[4];
    for (unsigned char b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        s += buf;
    }
    return s;
}

std::string Hex(const std::u16string& text) {
    std::string s;
    char buf[8];
    for (char16_t c : text) {
        std::snprintf(buf, sizeof buf, "U+%04X ", static_cast<unsigned>(c));
        s += buf;
    }
    return s;
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u16string text;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}


class DecodeCases : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeCases, DecodesAndEncodesBack) {
    const DecodeCase& c = GetParam();
    const std::u16string text = DecodeCp932(c.bytes);
    EXPECT_EQ(text, c.text) << Hex(text);
    EXPECT_EQ(EncodeCp932(text), c.bytes) << Hex(EncodeCp932(text));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DecodeCases,
    ::testing::Values(
        DecodeCase{"Empty", "", u""},
        DecodeCase{"Ascii", "Unit 1: a|b~\\", u"Unit 1: a|b~\\"},
        DecodeCase{"BackslashIsBackslash", "\x5C", u"\u005C"},
        DecodeCase{"TildeIsTilde", "\x7E", u"\u007E"},
        DecodeCase{"Kana", "\x82\xE8\x82\xF1\x82\xB2", u"りんご"},
        DecodeCase{"PoWithPipeTrail", "\x83\x7C", u"ポ"},
        DecodeCase{"WaveDashIsFullwidthTilde", "\x81\x60", u"\uFF5E"},
        DecodeCase{"NecRowCircledOne", "\x87\x40", u"\u2460"},
        DecodeCase{"IbmRowKou", "\xFA\x5C", u"\u7E8A"},
        DecodeCase{"IbmRowSmallRomanOne", "\xFA\x40", u"\u2170"},
        DecodeCase{"HalfWidthKatakana", "\xB1\xB2\xDF", u"\uFF71\uFF72\uFF9F"},
        DecodeCase{"UserDefinedArea", "\xF0\x40", u"\uE000"},
        DecodeCase{"LoneLeadByteAtEnd", "a\x83", u"a" + Raw(0x83)},
        DecodeCase{"LoneLeadByteOnly", "\xE0", Raw(0xE0)},
        DecodeCase{"Byte80", "\x80", Raw(0x80)},
        DecodeCase{"ByteA0", "\xA0", Raw(0xA0)},
        DecodeCase{"ByteFD", "\xFD", Raw(0xFD)},
        DecodeCase{"ByteFE", "\xFE", Raw(0xFE)},
        DecodeCase{"ByteFF", "\xFF", Raw(0xFF)},
        DecodeCase{"LeadThenSpace", "\x81\x20", Raw(0x81) + u" "},
        DecodeCase{"LeadThenDel", "\x81\x7F", Raw(0x81) + u"\u007F"},
        DecodeCase{"LeadThenFD", "\x81\xFD", Raw(0x81) + Raw(0xFD)},
        DecodeCase{"PairThenLoneLead", "\x81\x81\x81", u"\uFF1D" + Raw(0x81)},
        DecodeCase{"InvalidInsideText", "a\xFF" "b\x80\x82\xA0", u"a" + Raw(0xFF) + u"b" + Raw(0x80) + u"あ"},
        DecodeCase{"NulKept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Codec, EncodeTable) {
    EXPECT_EQ(EncodeCp932(u"\u2460"), "\x87\x40");
    EXPECT_EQ(EncodeCp932(u"\uFF5E"), "\x81\x60");
    EXPECT_EQ(EncodeCp932(u"apple|りんご"), test::Sj("apple|りんご"));
    // Characters the code page cannot hold become "?": one for a surrogate
    // pair, one for a stray surrogate.
    EXPECT_EQ(EncodeCp932(u"\u00E9t\u00E9"), "?t?");
    EXPECT_EQ(EncodeCp932(u"a\U0001F600b"), "a?b");
    EXPECT_EQ(EncodeCp932(u"a\xD800" "b"), "a?b");
    EXPECT_EQ(EncodeCp932(u"a\xD800"), "a?");
    EXPECT_EQ(EncodeCp932(u"\xDFFF"), "?");
    // Below the raw range nothing is raw (ASCII always decodes).
    EXPECT_EQ(EncodeCp932(u"\xDC41"), "?");
    // A pair whose second half lies in the raw range is one character.
    EXPECT_EQ(EncodeCp932(u"\U00010080"), "?");
    // Raw bytes beside ordinary text.
    EXPECT_EQ(EncodeCp932(u"x" + Raw(0x81) + u"y" + Raw(0xFF)), "x\x81y\xFF");
}

// Every sequence of one or two bytes: those whose character has another byte
// form encode to one form; every other sequence, valid or not, comes back
// byte for byte.
TEST(Codec, EveryTwoByteSequenceRoundTripsExceptDuplicateForms) {
    std::map<std::u16string, std::vector<std::string>> forms;  // character -> its byte forms
    auto isCharacter = [](const std::u16string& t) {
        return t.size() == 1 && !(t[0] >= kRawByteBase + 0x80 && t[0] <= kRawByteBase + 0xFF);
    };
    for (int b = 0; b < 256; ++b) {
        const std::string s(1, static_cast<char>(b));
        const std::u16string t = DecodeCp932(s);
        if (isCharacter(t)) forms[t].push_back(s);
    }
    std::set<std::string> changedByRoundTrip;
    for (int hi = 0; hi < 256; ++hi) {
        for (int lo = 0; lo < 256; ++lo) {
            const std::string s{static_cast<char>(hi), static_cast<char>(lo)};
            const std::u16string t = DecodeCp932(s);
            if (isCharacter(t)) forms[t].push_back(s);
            if (EncodeCp932(t) != s) changedByRoundTrip.insert(s);
        }
    }
    std::set<std::string> duplicates;  // byte forms that are not the one encoding gives
    for (const auto& [text, byteForms] : forms) {
        const std::string encoded = EncodeCp932(text);
        if (byteForms.size() == 1) {
            EXPECT_EQ(encoded, byteForms[0]) << Hex(text);
            continue;
        }
        int canonical = 0;
        for (const auto& f : byteForms) {
            if (f == encoded) ++canonical;
            else duplicates.insert(f);
        }
        EXPECT_EQ(canonical, 1) << Hex(text) << " has no single byte form it encodes to";
    }
    EXPECT_EQ(changedByRoundTrip, duplicates);
    for (const char* d : {"\x87\x9A", "\xED\x40", "\xEE\xF9", "\xFA\x54", "\x87\x90"})
        EXPECT_TRUE(duplicates.count(d)) << Hex(d);
    // The two forms of 纊 show as the same character and store as the IBM one.
    EXPECT_EQ(DecodeCp932("\xED\x40"), u"\u7E8A");
    EXPECT_EQ(EncodeCp932(u"\u7E8A"), "\xFA\x5C");
    // Every valid single byte is its own only form.
    for (int b = 0; b < 256; ++b) EXPECT_FALSE(changedByRoundTrip.count(std::string(1, static_cast<char>(b))));
}

// Random byte strings: what the window shows encodes back to the same bytes,
// except that a character with two forms takes its encoding form (of the
// same length).
TEST(Codec, RandomBytesSurviveDecodeAndEncode) {
    std::set<unsigned char> duplicateLeads;
    for (int hi = 0x81; hi <= 0xFC; ++hi)
        for (int lo = 0x40; lo <= 0xFC; ++lo) {
            const std::string s{static_cast<char>(hi), static_cast<char>(lo)};
            if (EncodeCp932(DecodeCp932(s)) != s) duplicateLeads.insert(static_cast<unsigned char>(hi));
        }
    std::mt19937 rng(9);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        const std::size_t n = rng() % 40;
        bool avoidDuplicates = round % 2 == 0;
        while (bytes.size() < n) {
            const auto b = static_cast<unsigned char>(rng());
            if (avoidDuplicates && duplicateLeads.count(b)) continue;
            bytes += static_cast<char>(b);
        }
        const std::u16string text = DecodeCp932(bytes);
        const std::string back = EncodeCp932(text);
        if (avoidDuplicates) {
            ASSERT_EQ(back, bytes) << Hex(bytes);
        }
        ASSERT_EQ(back.size(), bytes.size()) << Hex(bytes);
    }
}

TEST(Codec, LongTextInOneGo) {
    std::string bytes;
    for (int i = 0; i < 100000; ++i) bytes += i % 7 == 0 ? std::string("\xFF") : test::Sj("単語a");
    const std::u16string text = DecodeCp932(bytes);
    EXPECT_EQ(EncodeCp932(text), bytes);
}

TEST(Codec, ThreadsConvertIndependently) {
    const std::string bytes = test::Sj("ポ①纊ｱ") + "\x81\x20\xFF";
    const std::u16string expected = DecodeCp932(bytes);
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i)
                if (DecodeCp932(bytes) != expected || EncodeCp932(expected) != bytes) ++failures[static_cast<std::size_t>(t)];
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

// A path as a caption or message shows it, in either code page.
struct NativeCase {
    const char* name;
    std::string path;   // the file system's bytes
    std::string cp932;  // shown in a code-page-932 deck
    std::string utf8;   // shown in a UTF-8 deck
};

void PrintTo(const NativeCase& c, std::ostream* os) {
    *os << c.name;
}

class NativeCases : public ::testing::TestWithParam<NativeCase> {};

TEST_P(NativeCases, ShowReadablyInEitherCodePage) {
    const NativeCase& c = GetParam();
    const std::string cp932 = NativeToText(c.path, deck::CodePage::Cp932);
    const std::string utf8 = NativeToText(c.path, deck::CodePage::Utf8);
    EXPECT_EQ(cp932, c.cp932) << Hex(cp932);
    EXPECT_EQ(utf8, c.utf8) << Hex(utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NativeCases,
    ::testing::Values(
        NativeCase{"Ascii", "/home/user/deck.dat", "/home/user/deck.dat", "/home/user/deck.dat"},
        NativeCase{"Japanese", "/tmp/\xE5\x8D\x98\xE8\xAA\x9E.dat", "/tmp/\x92\x50\x8C\xEA.dat",
                   "/tmp/\xE5\x8D\x98\xE8\xAA\x9E.dat"},  // 単語
        NativeCase{"HalfWidthKatakana", "\xEF\xBD\xB1", "\xB1", "\xEF\xBD\xB1"},
        // A name in code page 932 bytes, as a disk from Windows brings it:
        // 0x83 starts no UTF-8 character, 0x7A is "z".
        NativeCase{"ShiftJisName", "/d/bad\x83\x7Az.dat", "/d/bad\\x83zz.dat", "/d/bad\\x83zz.dat"},
        NativeCase{"ShiftJisWord", test::Sj("単語.dat"), "\\x92P\\x8C\\xEA.dat", "\\x92P\\x8C\\xEA.dat"},
        NativeCase{"NotInCodePage", "caf\xC3\xA9.dat", "caf\\u00E9.dat", "caf\xC3\xA9.dat"},
        NativeCase{"FourByteCharacter", "a\xF0\x9F\x98\x80" "b", "a\\U0001F600b", "a\xF0\x9F\x98\x80" "b"},
        // Code page 932 takes "¥" and "〜" but gives back "\" and "～"; and
        // Japanese fonts draw "\" as "¥".
        NativeCase{"YenSign", "\xC2\xA5" "100.dat", "\\u00A5" "100.dat", "\\u00A5" "100.dat"},
        NativeCase{"WaveDash", "\xE3\x80\x9C.dat", "\\u301C.dat", "\xE3\x80\x9C.dat"},
        NativeCase{"FullwidthTilde", "\xEF\xBD\x9E.dat", "\x81\x60.dat", "\xEF\xBD\x9E.dat"},
        NativeCase{"Backslash", "a\\x83.dat", "a\\\\x83.dat", "a\\\\x83.dat"},
        NativeCase{"InvalidByte", "a\xFF" "b", "a\\xFFb", "a\\xFFb"},
        NativeCase{"StrayContinuation", "a\x80" "b", "a\\x80b", "a\\x80b"},
        NativeCase{"EncodedSurrogate", "a\xED\xA0\x80", "a\\xED\\xA0\\x80", "a\\xED\\xA0\\x80"},
        NativeCase{"TruncatedAtEnd", "a\xE5\x8D", "a\\xE5\\x8D", "a\\xE5\\x8D"},
        NativeCase{"LineBreakAndTab", "a\nb\tc\x7F", "a\\x0Ab\\x09c\\x7F", "a\\x0Ab\\x09c\\x7F"},
        NativeCase{"C1Control", "a\xC2\x85" "b", "a\\u0085b", "a\\u0085b"},
        // Right-to-left override: "gpj.dat" would read as "tad.jpg".
        NativeCase{"DirectionOverride", "x\xE2\x80\xAEgpj.dat", "x\\u202Egpj.dat", "x\\u202Egpj.dat"},
        NativeCase{"ReplacementCharacter", "a\xEF\xBF\xBD" "b", "a\\uFFFDb", "a\xEF\xBF\xBD" "b"},
        NativeCase{"Empty", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// No two paths show as the same text, and what a code-page-932 deck shows
// decodes whole (no byte of it is left for the window to draw as a box).
TEST(NativeToText, TwoPathsNeverShowAlike) {
    const std::vector<std::string> pieces = {
        "a", "\\", "x", "8", "3", "\x83", "\x7A", "\xC3\xA9", "\xC2\xA5", "\xE3\x80\x9C", "\xEF\xBD\x9E",
        "\xEF\xBF\xBD", "\xE5\x8D\x98", "\xC3", "\n", "\xE2\x80\xAE"};
    for (deck::CodePage cp : {deck::CodePage::Cp932, deck::CodePage::Utf8}) {
        std::map<std::string, std::string> shownBy;
        std::vector<std::string> paths = {""};
        std::vector<std::string> layer = {""};
        for (int length = 1; length <= 3; ++length) {
            std::vector<std::string> next;
            for (const std::string& head : layer) {
                for (const std::string& p : pieces) next.push_back(head + p);
            }
            layer = std::move(next);
            paths.insert(paths.end(), layer.begin(), layer.end());
        }
        for (const std::string& path : paths) {
            const std::string shown = NativeToText(path, cp);
            const auto [at, fresh] = shownBy.emplace(shown, path);
            EXPECT_TRUE(fresh || at->second == path)
                << Hex(path) << "and " << Hex(at->second) << "both show as " << shown;
            for (char16_t u : deck::Decode(shown, cp)) {
                ASSERT_FALSE(u >= kRawByteBase + 0x80 && u <= kRawByteBase + 0xFF)
                    << Hex(path) << "shows a byte that does not decode: " << Hex(shown);
            }
        }
    }
}

}  // namespace
