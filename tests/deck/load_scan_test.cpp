// Loading reads the file into a buffer of the size it had when opened and
// finds the lines as the bytes come in, 64 at a time: the lines must not
// depend on where a NUL, a CR LF or a long line falls against those blocks
// and the pieces read, nor on the file changing size while it is read.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "deck/detail/file_ops.h"
#include "deck/errors.h"
#include "deck/string_list.h"
#include "files.h"

namespace {

using deck::TStringList;
using deck::detail::FileOp;
using test::LiteralLines;
using test::DeckBytes;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;
using Lines = std::vector<std::string>;

// Lines of a few letters with CR LF, `size` bytes in all.
std::string Text(std::size_t size) {
    std::string s;
    for (std::size_t i = 0; s.size() < size; ++i) s += std::string(1 + i % 9, static_cast<char>('a' + i % 26)) + "\r\n";
    s.resize(size);
    return s;
}

std::string With(std::string s, std::size_t at, const std::string& put) {
    s.replace(at, put.size(), put);
    return s;
}

constexpr std::size_t kPiece = std::size_t{256} << 10;  // what the reader reads at once
const std::string kNul(1, '\0');

struct LoadCase {
    const char* name;
    std::string bytes;
};
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

const LoadCase kLoadCases[] = {
    {"Empty", ""},
    {"OneLineWithoutBreak", "one line"},
    {"OneBlockWithoutBreak", std::string(64, 'x')},
    {"BreakAsLastByteOfABlock", std::string(63, 'x') + "\r"},
    {"NulFirst", kNul + "a\r\nb"},
    {"NulAtByte63", With(Text(300), 63, kNul)},
    {"NulAtByte64", With(Text(300), 64, kNul)},
    {"NulAtByte65", With(Text(300), 65, kNul)},
    {"NulAtByte128", With(Text(300), 128, kNul)},
    {"NulInTheMiddleOfAPiece", With(Text(kPiece + 5000), kPiece / 2 + 3, kNul)},
    {"NulAsLastByteOfAPiece", With(Text(kPiece + 5000), kPiece - 1, kNul)},
    {"NulAsFirstByteOfAPiece", With(Text(kPiece + 5000), kPiece, kNul)},
    {"NulAfterABreak", With(Text(300), 64, "\r\n" + kNul)},
    {"TwoNuls", With(With(Text(300), 100, kNul), 40, kNul)},
    {"CrLfAcrossBlocks", With(Text(300), 63, "\r\n")},
    {"CrLfAcrossTheSecondBlock", With(Text(300), 127, "\r\n")},
    {"CrThenTextAcrossBlocks", With(Text(300), 63, "\rx")},
    {"LfCrAcrossBlocks", With(Text(300), 63, "\n\r")},
    {"CrCrLfAcrossBlocks", With(Text(300), 62, "\r\r\n")},
    {"CrLfAcrossPieces", With(Text(kPiece + 5000), kPiece - 1, "\r\n")},
    {"OnlyLfs", std::string(1000, '\n')},
    {"OnlyCrs", std::string(1000, '\r')},
    {"OnlyCrLfs", Text(0) + [] { std::string s; for (int i = 0; i < 500; ++i) s += "\r\n"; return s; }()},
    {"HugeLine", std::string(3 * kPiece + 77, 'L') + "\r\nend"},
    {"HugeLineWithoutBreak", std::string(2 * kPiece + 1, 'L')},
    {"HugeLineEndingAtANul", std::string(kPiece + 64, 'L') + kNul + "after"},
};

class LoadScan : public ::testing::TestWithParam<LoadCase> {
protected:
    TempFolder dir;
};

// The lines, and what a save writes: the list knows that size before it
// writes, and a save of another number of bytes fails.
TEST_P(LoadScan, GivesTheLiteralLinesAndSavesThem) {
    const std::string path = dir.File("deck.dat");
    WriteBytes(path, GetParam().bytes);
    TStringList list;
    list.LoadFromFile(path);
    const Lines expected = LiteralLines(GetParam().bytes);
    ASSERT_TRUE(list.Lines() == expected) << list.Count() << " lines, " << expected.size() << " expected";
    EXPECT_TRUE(TStringList::SplitFileText(GetParam().bytes) == expected);
    list.SaveToFile(dir.File("out.dat"));
    EXPECT_TRUE(ReadBytes(dir.File("out.dat")) == DeckBytes(expected));
    // What was read ends at the text's end, a NUL after it.
    const std::string text = GetParam().bytes.substr(0, GetParam().bytes.find('\0'));
    ASSERT_NE(list.LoadedText(), nullptr);
    EXPECT_TRUE(std::string(list.LoadedText().get(), text.size() + 1) == text + kNul);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadScan, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Short files dense with line ends and NULs, of every length around the
// blocks of 64.
TEST(LoadScan, RandomFilesGiveTheLiteralLines) {
    TempFolder dir;
    const std::string path = dir.File("deck.dat");
    std::mt19937 rng(29);
    const std::string alphabet = std::string("a\r\n\r\nbc", 7) + kNul;
    for (int round = 0; round < 600; ++round) {
        std::string bytes(static_cast<std::size_t>(round % 300), ' ');
        for (auto& ch : bytes) ch = alphabet[rng() % (round % 3 == 0 ? alphabet.size() : alphabet.size() - 1)];
        WriteBytes(path, bytes);
        TStringList list;
        list.LoadFromFile(path);
        ASSERT_TRUE(list.Lines() == LiteralLines(bytes)) << "round " << round;
    }
}

// ------------------------------------------ a file that changes as it is read

// The file the hook changes, what it puts there, and before which read.
std::string changedPath;
std::string changedTo;
int changeAtRead = 0;
int readsSeen = 0;
bool appendChange = false;

int ChangeFile(FileOp op) {
    if (op != FileOp::kRead || ++readsSeen != changeAtRead) return deck::detail::kRun;
    const int fd = ::open(changedPath.c_str(), O_WRONLY | O_CLOEXEC | (appendChange ? O_APPEND : O_TRUNC));
    if (fd < 0 || ::write(fd, changedTo.data(), changedTo.size()) != static_cast<ssize_t>(changedTo.size())) ::abort();
    ::close(fd);
    return deck::detail::kRun;
}

int FailSecondRead(FileOp op) {
    return op == FileOp::kRead && ++readsSeen == 2 ? EIO : deck::detail::kRun;
}

struct ChangeCase {
    const char* name;
    std::string atOpen;
    int atRead;     // the change comes before this read
    bool append;    // it adds `change` to the file, or makes the file `change`
    std::string change;
    std::string loaded;  // what the file holds as it is read
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

const ChangeCase kChangeCases[] = {
    {"ShrinksBeforeTheFirstRead", "abc\r\ndef\r\nghi\r\n", 1, false, "abc\r\nd", "abc\r\nd"},
    {"EmptiedBeforeTheFirstRead", Text(kPiece * 2), 1, false, "", ""},
    {"GrowsBeforeTheFirstRead", "abc\r\n", 1, false, Text(kPiece + 999), Text(kPiece + 999)},
    {"GrowsFromEmpty", "", 1, true, "x\r\ny", "x\r\ny"},
    {"GrowsByAPieceAfterTheFirstRead", Text(kPiece + 10), 2, true, Text(kPiece * 2),
     Text(kPiece + 10) + Text(kPiece * 2)},
    {"GrowsByALineWithANul", Text(5000), 2, true, "tail\r\nmore" + kNul + "gone", Text(5000) + "tail\r\nmore"},
};

class ChangingFile : public ::testing::TestWithParam<ChangeCase> {
protected:
    void TearDown() override { deck::detail::SetFileOpHook(nullptr); }
    TempFolder dir;
};

TEST_P(ChangingFile, GivesTheBytesAsRead) {
    const ChangeCase& c = GetParam();
    changedPath = dir.File("deck.dat");
    WriteBytes(changedPath, c.atOpen);
    changedTo = c.change;
    changeAtRead = c.atRead;
    appendChange = c.append;
    readsSeen = 0;
    TStringList list;
    deck::detail::SetFileOpHook(ChangeFile);
    list.LoadFromFile(changedPath);
    deck::detail::SetFileOpHook(nullptr);
    ASSERT_GE(readsSeen, c.atRead) << "the file did not change while it was read";
    ASSERT_TRUE(list.Lines() == LiteralLines(c.loaded)) << list.Count() << " lines";
    list.SaveToFile(dir.File("out.dat"));
    EXPECT_TRUE(ReadBytes(dir.File("out.dat")) == DeckBytes(LiteralLines(c.loaded)));
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangingFile, ::testing::ValuesIn(kChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A read that fails halfway through the file leaves the deck as it was.
TEST(LoadScan, ReadErrorInTheMiddleKeepsTheOldDeck) {
    TempFolder dir;
    WriteBytes(dir.File("old.dat"), "old\r\ndeck\r\n");
    WriteBytes(dir.File("new.dat"), Text(kPiece * 3));
    TStringList list;
    list.LoadFromFile(dir.File("old.dat"));
    list.Put(1, "edited");
    readsSeen = 0;
    deck::detail::SetFileOpHook(FailSecondRead);
    EXPECT_THROW(list.LoadFromFile(dir.File("new.dat")), deck::EFOpenError);
    deck::detail::SetFileOpHook(nullptr);
    EXPECT_EQ(list.Lines(), (Lines{"old", "edited"}));
    list.SaveToFile(dir.File("out.dat"));
    EXPECT_EQ(ReadBytes(dir.File("out.dat")), "old\r\nedited\r\n");
}

}  // namespace
