/*
 * Builds test decks as code-page-932 bytes from a small word table, with nothing random, so the
 * same arguments give the same bytes in every run. The card number picks the words of each field;
 * the deck builders put a header in front and write three lines a card. Filler text is measured in
 * characters, not bytes. Only the tab-separated form leaves the code page, converted in one go at
 * the end.
 */
#include "bench_decks.h"

#include <algorithm>
#include <iterator>

#include <QByteArray>
#include <QString>

#include "ui/text_bridge.h"

namespace bench_decks {
namespace {

// Words of a vocabulary deck, in code page 932. None has "|" (0x7C) or "\"
// (0x5C) as its second byte.
const char* const kWords[] = {
    "\x82\xE8\x82\xF1\x82\xB2",          // りんご
    "\x89\xCA\x95\xA8",                  // 果物
    "\x8A\x77\x8D\x5A",                  // 学校
    "\x90\xE6\x90\xB6",                  // 先生
    "\x95\xD7\x8B\xAD",                  // 勉強
    "\x89\x70\x8C\xEA",                  // 英語
    "\x93\xFA\x96\x7B\x8C\xEA",          // 日本語
    "\x93\x64\x8E\xD4",                  // 電車
    "\x90\x7D\x8F\x91\x8A\xD9",          // 図書館
    "\x93\x56\x8B\x43",                  // 天気
    "\x93\x8C\x8B\x9E",                  // 東京
    "\x8B\x47\x90\xDF",                  // 季節
    "\x89\x66\x89\xE6",                  // 映画
    "\x89\xB9\x8A\x79",                  // 音楽
    "\x97\xBF\x97\x9D",                  // 料理
    "\x89\xC6\x91\xB0",                  // 家族
    "\x97\x46\x92\x42",                  // 友達
    "\x8E\x9E\x8A\xD4",                  // 時間
    "\x96\xE2\x91\xE8",                  // 問題
    "\x93\x9A\x82\xA6",                  // 答え
    "\x90\xE0\x96\xBE",                  // 説明
    "\x92\x50\x8C\xEA",                  // 単語
    "\x8B\x4C\x89\xAF",                  // 記憶
    "\x97\xFB\x8F\x4B",                  // 練習
    "\xB6\xC0\xB6\xC5",                  // ｶﾀｶﾅ (half-width)
    "\x8A\xBF\x8E\x9A",                  // 漢字
    "\x82\xD0\x82\xE7\x82\xAA\x82\xC8",  // ひらがな
    "\x8E\x8E\x8C\xB1",                  // 試験
    "\x8F\x68\x91\xE8",                  // 宿題
    "\x8F\x54\x96\x96",                  // 週末
    "\x90\x56\x95\xB7",                  // 新聞
    "\x8E\xA9\x93\x5D\x8E\xD4",          // 自転車
};
constexpr int kWordCount = sizeof kWords / sizeof kWords[0];

const char kBenchmark[] = "\x83\x78\x83\x93\x83\x60\x83\x7D\x81\x5B\x83\x4E";  // ベンチマーク
const char kExample[] = "\x97\xE1\x81\x46";                                  // 例：
const char kMeaning[] = "\x82\xCC\x88\xD3\x96\xA1";                          // の意味
// 標準的な例文です。
const char kSentence[] = "\x95\x57\x8F\x80\x93\x49\x82\xC8\x97\xE1\x95\xB6\x82\xC5\x82\xB7\x81\x42";

// Wraps round the table, so k may be large but not negative: a negative remainder would index
// before the first word.
const char* Word(long long k) { return kWords[k % kWordCount]; }

// Half-width katakana (0xA1 to 0xDF) lie between the two ranges, so 0xB6 is a whole character. The
// argument must be unsigned, since a signed char would hold 0x82 as a negative number.
bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

void AddLine(std::string& file, const std::string& line) {
    file += line;
    file += "\r\n";
}

std::string Header(const std::string& title, int unlearned) {
    std::string file;
    AddLine(file, title);
    AddLine(file, std::to_string(unlearned));
    AddLine(file, "12");
    return file;
}

void AddCard(std::string& file, int k) {
    AddLine(file, Question(k));
    AddLine(file, Answer(k));
    AddLine(file, Note(k));
}

}  // namespace

std::string Question(int k) {
    // The second word moves on once per 32 cards, so the rounds differ: cards 1 and 33 both start
    // with 果物, but go on with 英語 and 日本語.
    return std::string(Word(k)) + Word(k / kWordCount + 5) + " " + std::to_string(k);
}

std::string Answer(int k) {
    // 7 shares no factor with the table's 32 words, so the answers use all of them before
    // repeating: card 1 takes index 10, card 2 index 17.
    return std::string(Word(7LL * k + 3)) + kMeaning + " (answer " + std::to_string(k) + ")";
}

std::string Note(int k) {
    return std::string(kExample) + Word(13LL * k + 5) + Word(k + 11) + kSentence + "|note " +
           std::to_string(k) + ": " + Word(3LL * k + 1);
}

std::size_t CharCount(const std::string& cp932) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < cp932.size(); ++i, ++n) {
        // Steps over the second byte of a pair; a lead byte that ends the text counts as one
        // character.
        if (IsLead(static_cast<unsigned char>(cp932[i])) && i + 1 < cp932.size()) ++i;
    }
    return n;
}

std::string JapaneseText(std::size_t chars, std::size_t lineEvery) {
    std::string out;
    std::size_t n = 0;     // characters so far
    std::size_t line = 0;  // characters in the current line
    long long w = 0;
    while (n < chars) {
        // Reached only while n < chars, so the bar still fits, and a text that ends on a full line
        // gets none after it.
        if (lineEvery > 0 && line == lineEvery) {
            out += '|';
            ++n;
            line = 0;
            continue;
        }
        const std::string word = Word(w++);
        const std::size_t len = CharCount(word);
        std::size_t room = chars - n;
        if (lineEvery > 0) room = std::min(room, lineEvery - line);
        // A word goes in only together with its space. Otherwise one x is added and the next word
        // tried, which makes the count exact: for 5 characters, りんご and a space make 4, 果物 would
        // need 3, and an x fills the last place.
        if (len + 1 <= room) {
            out += word;
            out += ' ';
            n += len + 1;
            line += len + 1;
        } else {
            out += 'x';
            ++n;
            ++line;
        }
    }
    return out;
}

std::string ManyLines(int lines) {
    std::string out;
    for (int i = 1; i <= lines; ++i) {
        if (i > 1) out += '|';
        out += std::string(Word(i)) + Word(i + 9) + " " + std::to_string(i);
    }
    return out;
}

std::string Title(int cards) { return std::string(kBenchmark) + " " + std::to_string(cards); }

std::string DeckFile(int cards) {
    std::string file = Header(Title(cards), cards);
    file.reserve(static_cast<std::size_t>(cards) * 80 + 64);
    for (int k = 1; k <= cards; ++k) AddCard(file, k);
    return file;
}

std::string HugeDeckFile(int restCards) {
    const std::string huge[] = {ManyLines(1000), JapaneseText(50000), JapaneseText(100000),
                                JapaneseText(100000, 50), JapaneseText(500000)};
    // Taken from the array, so the header's count and the later card numbers follow when a text is
    // added.
    const int hugeCards = static_cast<int>(std::size(huge));
    const int cards = hugeCards + restCards;
    std::string file = Header(std::string(kBenchmark) + " huge fields", cards);
    for (int k = 1; k <= hugeCards; ++k) {
        AddLine(file, huge[k - 1]);
        AddLine(file, Answer(k));
        AddLine(file, Note(k));
    }
    for (int k = hugeCards + 1; k <= cards; ++k) AddCard(file, k);
    return file;
}

std::string UserTxt(std::size_t greetingBytes) {
    std::string file;
    AddLine(file, std::string(kBenchmark) + " user");
    AddLine(file, "4104");
    // Two bytes a character, nearly all of them.
    AddLine(file, JapaneseText(greetingBytes / 2));
    return file;
}

std::string TabSeparatedUtf8(int cards) {
    std::string cp932;
    cp932.reserve(static_cast<std::size_t>(cards) * 80);
    for (int k = 1; k <= cards; ++k) {
        std::string note = Note(k);
        // Going byte by byte is right only because no two-byte character used in the note has 0x7C
        // as its second byte.
        for (char& c : note) {
            if (c == '|') c = ' ';
        }
        cp932 += Question(k) + "\t" + Answer(k) + "\t" + note + "\n";
    }
    const QByteArray utf8 = ui::FromCp932(cp932).toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

}  // namespace bench_decks
