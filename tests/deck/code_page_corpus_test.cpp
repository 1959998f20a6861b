// Real code-page-932 decks are never read as UTF-8: a corpus of generated
// Japanese decks of the shapes people write (title, count, font size, then
// cards of words and sentences in hiragana, katakana, kanji, half-width
// katakana, ASCII and digits, "|" breaks), drawn with a fixed seed from the
// characters the code page really holds, and the sample deck. Half-width
// katakana are the danger: 0xC2..0xDF followed by 0xA1..0xBF is a
// well-formed two-byte UTF-8 character.
//
// Texts of one or two characters alone can be well-formed UTF-8 ("ﾃｩ" is
// 0xC3 0xA9, "é"); those are counted and printed, not held to the rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "deck/code_page.h"
#include "deck/codec.h"
#include "files.h"
#include "support/sjis.h"

namespace {

using deck::CodePage;

// ------------------------------------------------------ the code page's characters

struct Pools {
    std::vector<std::string> hiragana, katakana, kanji, symbols;  // two bytes each
    std::vector<std::string> halfWidth;                           // 0xA1..0xDF
};

bool In(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

// Every two-byte code of code page 932 that decodes to a character, sorted
// by kind.
Pools MakePools() {
    Pools pools;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            const std::u16string text = deck::DecodeCp932(bytes);
            if (text.size() != 1) continue;
            const char32_t c = text[0];
            if (In(c, 0x3041, 0x3096)) pools.hiragana.push_back(bytes);
            else if (In(c, 0x30A1, 0x30F6) || c == 0x30FC) pools.katakana.push_back(bytes);
            else if (In(c, 0x4E00, 0x9FFF) || In(c, 0xF900, 0xFAFF)) pools.kanji.push_back(bytes);
            else if (In(c, 0x3000, 0x303F) || In(c, 0xFF01, 0xFF5E)) pools.symbols.push_back(bytes);
        }
    }
    for (int b = 0xA1; b <= 0xDF; ++b) pools.halfWidth.emplace_back(1, static_cast<char>(b));
    return pools;
}

const Pools& ThePools() {
    static const Pools pools = MakePools();
    return pools;
}

// ------------------------------------------------------ the generator

// What a deck's fields are made of.
enum class Mix {
    Japanese,     // every kind of word, mostly Japanese
    AsciiFew,     // ASCII words, with a few Japanese characters in the deck
    HalfWords,    // half-width katakana words, spaces, digits and "|"
    HalfSolid,    // half-width katakana and nothing else
};

const char* const kAsciiWords[] = {"apple", "book", "the", "to study", "river", "No.", "a", "is", "I",
                                   "station", "e.g.", "verb", "noun", "(adj)", "Q", "answer", "-", "?"};

class Generator {
public:
    explicit Generator(std::uint32_t seed) : rng_(seed) {}

    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    // lo..hi, short values more often than long ones (log-uniform).
    int Skewed(int lo, int hi) {
        const double v = std::exp(std::uniform_real_distribution<double>(std::log(lo), std::log(hi + 1.0))(rng_));
        return std::min(hi, std::max(lo, static_cast<int>(v)));
    }
    const std::string& Pick(const std::vector<std::string>& pool) {
        return pool[static_cast<std::size_t>(Uniform(0, static_cast<int>(pool.size()) - 1))];
    }

    // A word of the mix, as characters (one string each), so that a field can
    // be cut at a character.
    void AddWord(std::vector<std::string>& chars, Mix mix) {
        const Pools& p = ThePools();
        auto run = [&](const std::vector<std::string>& pool, int lo, int hi) {
            for (int n = Uniform(lo, hi); n > 0; --n) chars.push_back(Pick(pool));
        };
        auto ascii = [&](const std::string& s) {
            for (char c : s) chars.emplace_back(1, c);
        };
        if (mix == Mix::HalfSolid) {
            run(p.halfWidth, 1, 12);
            return;
        }
        if (mix == Mix::HalfWords) {
            switch (Uniform(0, 9)) {
                case 0: ascii(std::to_string(Uniform(0, 999))); break;
                case 1: chars.emplace_back("|"); break;
                default: run(p.halfWidth, 1, 8); break;
            }
            chars.emplace_back(" ");
            return;
        }
        if (mix == Mix::AsciiFew) {
            ascii(Uniform(0, 4) == 0 ? std::to_string(Uniform(0, 2000)) : kAsciiWords[Uniform(0, 17)]);
            chars.emplace_back(Uniform(0, 9) == 0 ? "|" : " ");
            return;
        }
        switch (Uniform(0, 13)) {
            case 0: case 1: run(p.hiragana, 1, 6); break;
            case 2: case 3: run(p.katakana, 2, 7); break;
            case 4: case 5: run(p.kanji, 1, 4); break;
            case 6:  // a kanji stem and its hiragana ending
                run(p.kanji, 1, 2);
                run(p.hiragana, 1, 3);
                break;
            case 7: run(p.halfWidth, 1, 6); break;
            case 8: ascii(kAsciiWords[Uniform(0, 17)]); chars.emplace_back(" "); break;
            case 9: ascii(std::to_string(Uniform(0, 10000))); break;
            case 10: chars.emplace_back("|"); break;
            case 11: run(p.symbols, 1, 1); break;
            default:  // a short sentence
                for (int w = Uniform(2, 5); w > 0; --w) {
                    run(Uniform(0, 1) ? p.hiragana : p.kanji, 1, 3);
                }
                chars.push_back(Pick(p.symbols));
                break;
        }
    }

    // A field of exactly `length` characters.
    std::string Field(int length, Mix mix) {
        std::vector<std::string> chars;
        while (static_cast<int>(chars.size()) < length) AddWord(chars, mix);
        std::string out;
        for (int i = 0; i < length; ++i) out += chars[static_cast<std::size_t>(i)];
        return out;
    }

    // A deck file: title, count, font size, then `cards` cards.
    std::string Deck(int cards, int minField, int maxField, Mix mix, int fewJapanese) {
        std::vector<std::string> lines;
        lines.push_back(Field(Skewed(1, 30), mix));
        lines.push_back(std::to_string(Uniform(0, cards)));
        lines.push_back(std::to_string(Uniform(8, 36)));
        for (int k = 0; k < cards * 3; ++k) lines.push_back(Field(Skewed(minField, maxField), mix));
        // A few Japanese characters in an otherwise ASCII deck.
        const Pools& p = ThePools();
        for (int i = 0; i < fewJapanese; ++i) {
            std::string& line = lines[static_cast<std::size_t>(Uniform(3, static_cast<int>(lines.size()) - 1))];
            // Before a space or at the end: never inside a character put in before.
            std::size_t at = static_cast<std::size_t>(Uniform(0, static_cast<int>(line.size())));
            at = std::min(line.find(' ', at), line.size());
            const std::vector<std::string>* pools[] = {&p.hiragana, &p.katakana, &p.kanji, &p.halfWidth};
            line.insert(at, Pick(*pools[Uniform(0, 3)]));
        }
        std::string file;
        for (const std::string& line : lines) file += line + "\r\n";
        // Some files lack the last line's break.
        if (Uniform(0, 9) == 0) file.resize(file.size() - 2);
        return file;
    }

private:
    std::mt19937 rng_;
};

// Whether the text holds a half-width katakana pair that is a UTF-8
// character: the corpus must hold the danger it is meant to test.
bool HasUtf8LookAlike(const std::string& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const auto a = static_cast<unsigned char>(text[i]);
        const auto b = static_cast<unsigned char>(text[i + 1]);
        if (a >= 0xC2 && a <= 0xDF && b >= 0x80 && b <= 0xBF) return true;
    }
    return false;
}

// ------------------------------------------------------ the classes

struct DeckClass {
    const char* name;
    int decks;
    int minCards, maxCards;
    int minField, maxField;  // characters
    Mix mix;
    int fewJapanese;  // Japanese characters put into the deck afterwards
};

const DeckClass kClasses[] = {
    {"Japanese", 120, 1, 2000, 1, 200, Mix::Japanese, 0},
    {"JapaneseLargest", 2, 2000, 2000, 1, 200, Mix::Japanese, 0},
    {"JapaneseOneCard", 300, 1, 1, 1, 12, Mix::Japanese, 0},
    {"AsciiWithFewJapanese", 60, 1, 2000, 1, 200, Mix::AsciiFew, 3},
    {"AsciiWithOneJapanese", 200, 1, 40, 1, 60, Mix::AsciiFew, 1},
    {"HalfWidthWords", 60, 1, 2000, 1, 200, Mix::HalfWords, 0},
    {"HalfWidthOneCard", 400, 1, 1, 1, 8, Mix::HalfWords, 0},
    {"HalfWidthSolid", 60, 1, 500, 1, 200, Mix::HalfSolid, 0},
    {"HalfWidthSolidOneCard", 400, 1, 1, 1, 8, Mix::HalfSolid, 0},
};

TEST(CodePageCorpus, Cp932DecksAreNeverTakenForUtf8) {
    Generator gen(932);
    std::size_t decks = 0, bytes = 0, asUtf8 = 0;
    for (const DeckClass& c : kClasses) {
        std::size_t classBytes = 0, lookAlikes = 0, classUtf8 = 0;
        for (int i = 0; i < c.decks; ++i) {
            const std::string file =
                gen.Deck(gen.Skewed(c.minCards, c.maxCards), c.minField, c.maxField, c.mix, c.fewJapanese);
            classBytes += file.size();
            if (HasUtf8LookAlike(file)) ++lookAlikes;
            if (deck::DetectCodePage(file) != CodePage::Cp932) {
                ++classUtf8;
                ADD_FAILURE() << c.name << " deck " << i << " read as UTF-8:\n" << test::Utf8(file);
            }
        }
        if (c.mix != Mix::AsciiFew) {
            // Every half-width or Japanese class holds decks with UTF-8 look-alikes.
            EXPECT_GT(lookAlikes, 0u) << c.name;
        }
        std::cout << c.name << ": " << c.decks << " decks, " << classBytes << " bytes, " << lookAlikes
                  << " with a UTF-8 look-alike pair, " << classUtf8 << " read as UTF-8\n";
        decks += static_cast<std::size_t>(c.decks);
        bytes += classBytes;
        asUtf8 += classUtf8;
    }

    // The sample deck.
    const std::string sample = test::ReadBytes(KARTEVA_SAMPLE_DECK);
    ASSERT_FALSE(sample.empty());
    EXPECT_EQ(deck::DetectCodePage(sample), CodePage::Cp932);
    ++decks;
    bytes += sample.size();

    std::cout << "corpus: " << decks << " decks, " << bytes << " bytes, " << asUtf8 << " read as UTF-8\n";
    RecordProperty("decks", static_cast<int>(decks));
    RecordProperty("bytes", static_cast<int>(bytes));
    RecordProperty("read_as_utf8", static_cast<int>(asUtf8));
}

// Texts of one or two characters, every one of half-width katakana alone or
// followed by CR LF, and random ones of every kind of character.
TEST(CodePageCorpus, TinyTextsAreCounted) {
    const Pools& p = ThePools();
    struct Count {
        std::size_t texts = 0, asUtf8 = 0;
    };
    Count one, twoHalf, twoAny;
    for (const char* end : {"", "\r\n"}) {
        for (const std::string& a : p.halfWidth) {
            ++one.texts;
            if (deck::DetectCodePage(a + end) == CodePage::Utf8) ++one.asUtf8;
            for (const std::string& b : p.halfWidth) {
                ++twoHalf.texts;
                if (deck::DetectCodePage(a + b + end) == CodePage::Utf8) ++twoHalf.asUtf8;
            }
        }
    }
    std::vector<const std::vector<std::string>*> pools = {&p.hiragana, &p.katakana, &p.kanji, &p.symbols,
                                                          &p.halfWidth};
    Generator gen(3208);
    for (int i = 0; i < 20000; ++i) {
        const bool two = gen.Uniform(0, 3) != 0;
        std::string text = gen.Pick(*pools[static_cast<std::size_t>(gen.Uniform(0, 4))]);
        if (two) text += gen.Pick(*pools[static_cast<std::size_t>(gen.Uniform(0, 4))]);
        if (gen.Uniform(0, 1)) text += "\r\n";
        Count& c = two ? twoAny : one;
        ++c.texts;
        if (deck::DetectCodePage(text) == CodePage::Utf8) ++c.asUtf8;
    }
    // One character is never a UTF-8 text: a half-width byte is a lone
    // lead or continuation byte, a two-byte character starts with a
    // continuation byte or with the lead of a three-byte character.
    EXPECT_EQ(one.asUtf8, 0u);
    // Two half-width characters are "é" and its kin when the first is
    // 0xC2..0xDF and the second 0xA1..0xBF.
    EXPECT_GT(twoHalf.asUtf8, 0u);
    std::cout << "tiny texts: one character " << one.asUtf8 << " of " << one.texts << " read as UTF-8; two half-width "
              << twoHalf.asUtf8 << " of " << twoHalf.texts << "; two of any kind " << twoAny.asUtf8 << " of "
              << twoAny.texts << "\n";
    RecordProperty("tiny_two_half_width", std::to_string(twoHalf.asUtf8) + " of " + std::to_string(twoHalf.texts));
    RecordProperty("tiny_two_any", std::to_string(twoAny.asUtf8) + " of " + std::to_string(twoAny.texts));
}

}  // namespace
