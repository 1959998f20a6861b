// Which code page a deck file is in, the UTF-8 codec's round trip, and a
// UTF-8 deck kept byte for byte through a load, edits and a save.
#include "deck/code_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deck/card_text.h"
#include "deck/codec.h"
#include "deck/string_list.h"
#include "files.h"
#include "support/sjis.h"

namespace {

using deck::CodePage;
using test::Sj;

struct DetectCase {
    const char* name;
    std::string text;
    CodePage expected;
};

class Detect : public ::testing::TestWithParam<DetectCase> {};

TEST_P(Detect, TellsTheCodePage) {
    EXPECT_EQ(deck::DetectCodePage(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Detect,
    ::testing::Values(
        DetectCase{"Empty", "", CodePage::Cp932},
        DetectCase{"AsciiOnly", "Unit 1\r\n1\r\n16\r\napple\r\n", CodePage::Cp932},
        DetectCase{"Utf8Japanese", "英単語\r\n1\r\n\r\nりんご\r\n", CodePage::Utf8},
        DetectCase{"Utf8Accent", "caf\xC3\xA9\r\n", CodePage::Utf8},
        DetectCase{"BomAlone", "\xEF\xBB\xBF", CodePage::Utf8},
        DetectCase{"BomThenCp932", "\xEF\xBB\xBF" + Sj("りんご"), CodePage::Utf8},
        DetectCase{"Cp932Japanese", Sj("英単語\r\n1\r\n\r\nりんご\r\n"), CodePage::Cp932},
        DetectCase{"Cp932HalfWidth", Sj("ｶﾀｶﾅ"), CodePage::Cp932},
        // Two bytes of code page 932 that happen to be a UTF-8 character
        // (ﾃ then the lead byte of ア) are not enough when the rest is not.
        DetectCase{"Cp932ThatStartsLikeUtf8", Sj("ﾃア|本"), CodePage::Cp932},
        DetectCase{"Utf8CutAtTheEnd", "\xE3\x82", CodePage::Cp932},
        DetectCase{"Overlong", "\xC0\xAF", CodePage::Cp932},
        DetectCase{"Surrogate", "\xED\xA0\x80", CodePage::Cp932},
        DetectCase{"PastU10FFFF", "\xF4\x90\x80\x80", CodePage::Cp932},
        DetectCase{"FourByte", "\xF0\xA0\xAE\xB7", CodePage::Utf8},
        // The eight-bytes-at-a-time pass must not step over a bad byte.
        DetectCase{"BadByteAfterLongAscii", "abcdefghijklmnop\xE9qrstuvwxyz", CodePage::Cp932},
        DetectCase{"GoodAfterLongAscii", "abcdefghijklmnop\xC3\xA9qrstuvwxyz", CodePage::Utf8},
        // A run of three-byte characters is checked as closely as one alone.
        DetectCase{"ThreeByteRunThenSurrogate", "りんごみかん\xED\xA0\x80", CodePage::Cp932},
        DetectCase{"ThreeByteRunThenOverlong", "りんごみかん\xE0\x80\x80", CodePage::Cp932},
        DetectCase{"ThreeByteRunCutAtTheEnd", "りんごみかん\xE3\x82", CodePage::Cp932},
        DetectCase{"ThreeByteRunThenAscii", "りんごみかん\xE3\x82\x41", CodePage::Cp932},
        DetectCase{"ThreeByteRunThenFourByte", "りんご\xED\x9F\xBF\xE0\xA0\x80\xF0\xA0\xAE\xB7|x",
                   CodePage::Utf8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8Codec, EveryByteStringComesBackWhole) {
    const std::vector<std::string> cases = {
        "", "abc", "café", "𠮷野家", "😀|x", "\xFF\xFE", "\xE3\x82", "a\xC3", "\xC0\xAF", "\xED\xA0\x80",
        Sj("りんご"), "\xEF\xBB\xBFtitle",
    };
    for (const std::string& bytes : cases) {
        EXPECT_EQ(deck::EncodeUtf8(deck::DecodeUtf8(bytes)), bytes) << bytes;
    }
    EXPECT_EQ(deck::DecodeUtf8("𠮷"), std::u16string(u"𠮷"));
    EXPECT_EQ(deck::DecodeUtf8("é\xFF"), (std::u16string{u'é', char16_t(deck::kRawByteBase + 0xFF)}));
    // A lone surrogate is no character and cannot be written.
    EXPECT_EQ(deck::EncodeUtf8(std::u16string(1, char16_t(0xD800))), "?");
}

TEST(Utf8Codec, TranscodesBetweenTheCodePages) {
    EXPECT_EQ(deck::Transcode(Sj("りんご"), CodePage::Cp932, CodePage::Utf8), "りんご");
    EXPECT_EQ(deck::Transcode("café 𠮷", CodePage::Utf8, CodePage::Cp932), "caf? ?");
    EXPECT_EQ(deck::Transcode("\xFF", CodePage::Utf8, CodePage::Utf8), "\xFF");
}

TEST(Utf8Codec, NamesWhatCodePage932CannotHold) {
    EXPECT_EQ(deck::CharactersCp932CannotHold(u"café 𠮷 😀 é りんご ①"), "é𠮷😀");
    EXPECT_EQ(deck::CharactersCp932CannotHold(u"apple りんご ｶﾀｶﾅ ? ～"), "");
    // Bytes carried as raw code points are the text's own.
    EXPECT_EQ(deck::CharactersCp932CannotHold(deck::DecodeCp932("\xFF")), "");
}

// A field of a megabyte can hold tens of thousands of different characters
// the code page lacks (rare ideographs beyond the BMP, Hangul): each is
// named once, in the order it first comes, however many came before.
TEST(Utf8Codec, NamesEachOfManyDifferentCharactersOnce) {
    std::u16string text;
    std::string expected;
    const auto add = [&](char32_t c, bool first) {
        std::u16string one;
        if (c < 0x10000) {
            one += static_cast<char16_t>(c);
        } else {
            one += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            one += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        text += one;
        if (first) expected += deck::EncodeUtf8(one);
    };
    for (char32_t c = 0x20000; c < 0x20000 + 30000; ++c) add(c, true);   // beyond the BMP
    for (char32_t c = 0xAC00; c < 0xAC00 + 10000; ++c) add(c, true);     // Hangul
    for (char32_t c = 0x20000; c < 0x20000 + 30000; c += 7) add(c, false);
    for (char32_t c = 0xAC00 + 9999; c >= 0xAC00; c -= 3) add(c, false);
    EXPECT_TRUE(deck::CharactersCp932CannotHold(text) == expected);
}

// Every code page listed gives its own texts back, and has its own
// byte-order mark (none in code page 932).
TEST(CodePageProperties, EveryCodePageListedKeepsItsOwnText) {
    for (CodePage cp : deck::kCodePages) {
        const std::string bytes = deck::FromUtf8("りんご ｱ", cp);
        EXPECT_EQ(deck::Decode(bytes, cp), u"りんご ｱ");
        EXPECT_EQ(deck::Encode(u"りんご ｱ", cp), bytes);
        EXPECT_EQ(deck::Transcode(bytes, cp, CodePage::Utf8), "りんご ｱ");
    }
    EXPECT_EQ(deck::ByteOrderMark(CodePage::Utf8), deck::kUtf8Bom);
    EXPECT_EQ(deck::ByteOrderMark(CodePage::Cp932), "");
    EXPECT_EQ(deck::CharacterLength(reinterpret_cast<const unsigned char*>("\xE3\x83\x9D"), 3, CodePage::Utf8), 3u);
    EXPECT_EQ(deck::CharacterLength(reinterpret_cast<const unsigned char*>("\xE3\x83\x9D"), 3, CodePage::Cp932), 2u);
    EXPECT_FALSE(deck::HoldsEveryCharacter(CodePage::Cp932));
    EXPECT_TRUE(deck::HoldsEveryCharacter(CodePage::Utf8));
    EXPECT_EQ(deck::CharactersCannotHold(u"café", CodePage::Cp932), "é");
    EXPECT_EQ(deck::CharactersCannotHold(u"café", CodePage::Utf8), "");
}

TEST(CodePageProperties, LeadBytesAndFromUtf8FollowTheCodePage) {
    EXPECT_TRUE(deck::LeadBytesOf(CodePage::Cp932).IsLead(0x83));
    EXPECT_EQ(deck::FromUtf8("りんご", CodePage::Cp932), Sj("りんご"));
    EXPECT_FALSE(deck::LeadBytesOf(CodePage::Utf8).IsLead(0x83));
    EXPECT_EQ(deck::FromUtf8("りんご", CodePage::Utf8), "りんご");
}

// In UTF-8 every "|" separates: no character beyond ASCII holds the byte.
TEST(CodePageProperties, Utf8FieldsSplitAtEveryBar) {
    class Lines : public deck::ILineBox {
    public:
        void AppendLine(const std::string& line) override { lines.push_back(line); }
        int LineCount() const override { return static_cast<int>(lines.size()); }
        std::string Line(int i) const override { return lines[static_cast<std::size_t>(i)]; }
        std::vector<std::string> lines;
    } box;
    deck::SplitToBox("ポ|𠮷|", box, deck::LeadBytesOf(CodePage::Utf8));
    EXPECT_EQ(box.lines, (std::vector<std::string>{"ポ", "𠮷", ""}));
}

TEST(Utf8Deck, LoadsWithItsCodePageAndSavesUneditedLinesByteForByte) {
    test::TempFolder dir;
    const std::string path = dir.File("deck.dat");
    // A byte-order mark, LF-only lines, a line not valid UTF-8 is not
    // possible here (it would make the file code page 932), so the odd
    // forms are the mark and the line ends.
    const std::string file = "\xEF\xBB\xBF英単語\n1\n16\nりんご\napple\n果物|赤\n";
    test::WriteBytes(path, file);
    deck::TStringList list;
    list.LoadFromFile(path);
    EXPECT_EQ(list.FileCodePage(), CodePage::Utf8);
    EXPECT_EQ(list.Get(0), "\xEF\xBB\xBF英単語");
    list.Put(4, "𠮷野家");
    list.SaveToFile(path);
    EXPECT_EQ(test::ReadBytes(path),
              "\xEF\xBB\xBF英単語\r\n1\r\n16\r\nりんご\r\n𠮷野家\r\n果物|赤\r\n");

    test::WriteBytes(path, Sj("英単語\r\n"));
    list.LoadFromFile(path);
    EXPECT_EQ(list.FileCodePage(), CodePage::Cp932);
}

}  // namespace
