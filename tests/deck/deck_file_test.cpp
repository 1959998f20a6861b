/*
 * Checks how a deck's lines are read from and written to disk, by running real files through
 * TStringList and comparing exact bytes. Loads are judged against a table of byte texts and
 * against LiteralLines, a second way to get the lines, with seeded random texts cut at awkward
 * places. Saves are judged by the bytes, folder entries, permission bits, owner and links found
 * afterwards. The fixtures LoadFailure and SaveFailure hold the shared error checks: type, path,
 * message, and that old contents survive. Cases about permissions run the load or save through
 * test::RunUnprivileged, because root passes permission checks.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "deck/detail/atomic_file.h"
#include "deck/errors.h"
#include "deck/detail/line_cutter.h"
#include "deck/string_list.h"
#include "files.h"
#include "support/sjis.h"

namespace {

namespace fs = std::filesystem;
using deck::EFCreateError;
using deck::EFOpenError;
using deck::EWriteError;
using deck::TStringList;
using test::Outcome;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;
using test::Sj;
using Lines = std::vector<std::string>;
using test::LiteralLines;

// Each part is a string_view with its own length, so a part such as kNul keeps its zero byte.
// Writing the zero inside a literal would cut that part short, since a view made from a literal
// stops at the first zero.
std::string Bytes(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (auto p : parts) s += p;
    return s;
}

TStringList ListOf(const Lines& lines) {
    TStringList list;
    for (const auto& l : lines) list.Add(l);
    return list;
}

// ---------------------------------------------------------------- reading

struct LoadCase {
    // Becomes the last part of the test name, so it must be unique in the table and use only
    // letters, digits and underscores.
    const char* name;
    std::string bytes;
    Lines lines;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would dump the raw bytes of the struct.
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}


// The count constructor is needed: a string made from the literal "\0" would be empty. It must
// stay above kLoadCases, which uses it while both are initialized in order of definition.
const std::string kNul(1, '\0');

// CR LF is one line end, a lone CR or LF is one too, and a NUL ends the text. In "a\n\rb" the LF
// ends "a", the CR ends an empty line and "b" is the unended last line, giving three lines. In
// "a\r\r\n" the first CR ends "a" and the CR LF ends an empty line. A final line end adds no
// further line, so "\r\n" gives one empty line and "" gives none.
const std::vector<LoadCase> kLoadCases = {
    {"Empty", "", {}},
    {"CrLf", "a\r\nb\r\n", {"a", "b"}},
    {"LfOnly", "a\nb\n", {"a", "b"}},
    {"CrOnly", "a\rb\r", {"a", "b"}},
    {"NoFinalBreak", "a\r\nb", {"a", "b"}},
    {"OnlyCrLf", "\r\n", {""}},
    {"OnlyLf", "\n", {""}},
    {"EmptyLineBetween", "a\r\n\r\nb", {"a", "", "b"}},
    {"LfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
    {"CrCrLf", "a\r\r\n", {"a", ""}},
    {"MixedEnds", "a\rb\nc\r\nd\n\re", {"a", "b", "c", "d", "", "e"}},
    {"NulEndsText", Bytes({"ab", kNul, "cd\r\nef"}), {"ab"}},
    {"NulAtStart", Bytes({kNul, "ab\r\n"}), {}},
    {"NulAfterBreak", Bytes({"ab\r\n", kNul, "cd"}), {"ab"}},
    {"NulAfterCrBeforeLf", Bytes({"ab\r", kNul, "\ncd"}), {"ab"}},
    {"BomTabsTrailingSpacesKept", "\xEF\xBB\xBF" "a\tb  \r\n \t\r\n", {"\xEF\xBB\xBF" "a\tb  ", " \t"}},
    {"InvalidCodePageBytesPassThrough", "\x80\xA0\xFD\xFE\xFF\r\n\x81\r\n\x81", {"\x80\xA0\xFD\xFE\xFF", "\x81", "\x81"}},
    {"TwoByteCharactersKept", Sj("りんご\r\nポ|x\r\n"), {Sj("りんご"), Sj("ポ|x")}},
};

class LoadRules : public ::testing::TestWithParam<LoadCase> {
protected:
    TempFolder dir;
};

TEST_P(LoadRules, FileGivesLines) {
    const LoadCase& c = GetParam();
    const std::string path = dir.File("deck.dat");
    WriteBytes(path, c.bytes);
    // Starting with lines shows that a load replaces the contents and does not append; the cases
    // that expect no lines depend on this.
    TStringList list = ListOf({"old", "lines"});
    list.LoadFromFile(path);
    EXPECT_EQ(list.Lines(), c.lines);
    EXPECT_EQ(TStringList::SplitFileText(c.bytes), c.lines);
    EXPECT_EQ(ReadBytes(path), c.bytes) << "loading changed the file";
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadRules, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The reader works through the file in pieces of 256 KiB; a CR LF, a long
// line or a NUL that falls on the border between two pieces must not change
// the lines.
TEST(LoadFromFile, LineEndsAcrossReadBorders) {
    // The random text below is 2 * 262144 + 1000 = 525288 bytes, so it takes two full pieces and a
    // short third one.
    constexpr std::size_t kPiece = std::size_t{256} << 10;
    TempFolder dir;
    const std::string path = dir.File("deck.dat");
    // The seed is fixed and the standard defines the output of mt19937, so a failure comes back
    // with the same bytes on the next run.
    std::mt19937 rng(7);
    // CR and LF appear twice to make line ends frequent. Bytes are drawn singly, so the two-byte
    // characters are also torn apart into stray halves.
    const std::string alphabet = std::string("ab|\r\n\r\n") + Sj("亜ポ");
    std::string random(kPiece * 2 + 1000, ' ');
    for (auto& ch : random) ch = alphabet[rng() % alphabet.size()];

    std::string crLfOnBorder = random;
    // Index kPiece - 1 is the last byte of the first piece and kPiece the first byte of the
    // second. The reader must remember the CR, or the LF would count as another, empty line.
    crLfOnBorder[kPiece - 1] = '\r';
    crLfOnBorder[kPiece] = '\n';
    std::string crOnBorder = random;
    crOnBorder[kPiece - 1] = '\r';
    // The opposite case: the CR ends its line alone, and the 'x' that opens the next piece must
    // not be swallowed as if it were the LF.
    crOnBorder[kPiece] = 'x';
    std::string longLineOverBorders = random;
    // The run covers both borders, 262144 and 524288, so one line has to be joined from three
    // pieces.
    for (std::size_t i = 1000; i < kPiece * 2 + 10; ++i) longLineOverBorders[i] = 'L';
    for (const std::string* bytes : {&random, &crLfOnBorder, &crOnBorder, &longLineOverBorders}) {
        WriteBytes(path, *bytes);
        TStringList list;
        list.LoadFromFile(path);
        const Lines expected = LiteralLines(*bytes);
        // Comparing inside ASSERT_TRUE keeps a failure from printing two lists of half a megabyte
        // each.
        ASSERT_TRUE(list.Lines() == expected);
        ASSERT_TRUE(TStringList::SplitFileText(*bytes) == expected);
    }
    // A NUL right after the first piece.
    std::string bytes(kPiece, 'x');
    // The NUL is at offset kPiece, the first byte of the second piece. The full first piece must
    // still come out as a line, and nothing after the NUL may.
    bytes += kNul + "\r\nmore";
    WriteBytes(path, bytes);
    TStringList list;
    list.LoadFromFile(path);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Get(0).size(), kPiece);
}

// Short random texts dense with line ends and NULs, split whole and fed in
// random pieces: the lines do not depend on where the pieces fall.
TEST(SplitFileText, RandomTextsInRandomPieces) {
    std::mt19937 rng(13);
    // The length 7 takes in the literal's own terminator, so the alphabet is a, CR, LF, CR, LF, b,
    // NUL, NUL.
    const std::string alphabet = std::string("a\r\n\r\nb", 7) + std::string(1, '\0');
    for (int round = 0; round < 4000; ++round) {
        std::string bytes(rng() % 200, ' ');
        // Every fourth round draws from all 8 entries, where NUL is 2 in 8; the other rounds leave
        // out the last entry, where it is 1 in 7.
        for (auto& ch : bytes) ch = alphabet[rng() % (round % 4 == 0 ? alphabet.size() : alphabet.size() - 1)];
        const Lines expected = LiteralLines(bytes);
        ASSERT_TRUE(TStringList::SplitFileText(bytes) == expected) << "round " << round;

        // The sink joins a line from its parts: Piece brings a part of a line that has not ended
        // yet, and Line brings the last part and closes it.
        struct Collect {
            Lines lines;
            std::string pending;
            void Piece(const char* p, std::size_t n) { pending.append(p, n); }
            void Line(const char* p, std::size_t n) {
                pending.append(p, n);
                lines.push_back(std::move(pending));
                // A moved-from string has an unspecified value, so it is cleared before the next
                // line gathers in it.
                pending.clear();
            }
        } sink;
        deck::detail::LineCutter<Collect> cutter(sink);
        for (std::size_t at = 0; at < bytes.size();) {
            // Pieces are 1 to 70 bytes, cut to what is left. The minimum of 1 guarantees that the
            // loop moves on.
            const std::size_t piece = std::min<std::size_t>(1 + rng() % 70, bytes.size() - at);
            // False means the cutter wants no more input, so the remaining bytes are not passed
            // on; Finish is called in either case.
            if (!cutter.Feed(bytes.data() + at, piece)) break;
            at += piece;
        }
        // Only the caller knows that the input is over, so a last line without a line end can be
        // completed only here.
        cutter.Finish();
        ASSERT_TRUE(sink.lines == expected) << "round " << round << " in pieces";
    }
}

TEST(LoadFromFile, ReadFileBytesGivesTheWholeFile) {
    TempFolder dir;
    const std::string path = dir.File("user.txt");
    // The literal is split after \xFF because a hex escape takes every hex digit that follows, and
    // 'b' is one.
    const std::string bytes = Bytes({"a\r\n", kNul, "\xFF" "b"});
    WriteBytes(path, bytes);
    EXPECT_EQ(deck::ReadFileBytes(path), bytes);
    WriteBytes(path, "");
    EXPECT_EQ(deck::ReadFileBytes(path), "");
}

// Every way a file can fail to open: the error names the path as passed and
// the list keeps its lines.
class LoadFailure : public ::testing::Test {
protected:
    // A missing error is recorded without stopping, so the list is still checked. An exception of
    // another type is not caught here and fails the test.
    void ExpectOpenError(const std::string& path) {
        TStringList list = ListOf({"keep", "these"});
        try {
            list.LoadFromFile(path);
            ADD_FAILURE() << "no error loading " << path;
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.Path(), path);
            // The path is put in unconverted, which fits only paths whose bytes are the same in
            // UTF-8 and the code page, such as ASCII ones.
            EXPECT_EQ(e.Message(deck::CodePage::Cp932), Sj("ﾌｧｲﾙ ") + path + Sj(" は開けません"));
        }
        EXPECT_EQ(list.Lines(), (Lines{"keep", "these"}));
        EXPECT_THROW(deck::ReadFileBytes(path), EFOpenError);
    }
    TempFolder dir;
};

TEST_F(LoadFailure, MissingFile) { ExpectOpenError(dir.File("missing.dat")); }
TEST_F(LoadFailure, MissingFolder) { ExpectOpenError(dir.File("no/such/deck.dat")); }
// POSIX lets a folder be opened for reading, so a successful open alone does not show that there
// is a file to load.
TEST_F(LoadFailure, Folder) { ExpectOpenError(dir.Path().string()); }
TEST_F(LoadFailure, FolderWithTrailingSlash) { ExpectOpenError(dir.Path().string() + "/"); }
TEST_F(LoadFailure, EmptyPath) { ExpectOpenError(""); }
TEST_F(LoadFailure, RelativePathKeptInMessage) { ExpectOpenError("./karteva-no-such-file.dat"); }

// A plain blocking open of a pipe for reading waits for a writer. None ever comes here, so such an
// open would hang the test.
TEST_F(LoadFailure, PipeIsRefusedWithoutWaiting) {
    const std::string path = dir.File("pipe");
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    ExpectOpenError(path);
}

// This device never reaches an end, so reading until end of file would not return.
TEST_F(LoadFailure, DeviceIsRefused) { ExpectOpenError("/dev/zero"); }

TEST_F(LoadFailure, UnreadableFile) {
    const std::string path = dir.File("secret.dat");
    WriteBytes(path, "a\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0000), 0);
    const Outcome outcome = test::RunUnprivileged([&] {
        TStringList list;
        list.LoadFromFile(path);
    });
    EXPECT_EQ(outcome, Outcome::kOpenError);
}

// Path() keeps the UTF-8 bytes as passed, while Message() converts the name to the code page. The
// folder part is compared unconverted and so has to be ASCII.
TEST_F(LoadFailure, MessageCarriesAJapanesePathInTheCodePage) {
    const std::string path = dir.File("単語帳.dat");  // UTF-8 on disk
    TStringList list;
    try {
        list.LoadFromFile(path);
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Path(), path);
        const std::string dirPart = dir.Path().string() + "/";
        EXPECT_EQ(e.Message(deck::CodePage::Cp932), Sj("ﾌｧｲﾙ ") + dirPart + Sj("単語帳.dat") + Sj(" は開けません"));
    }
}

TEST(LoadFromFile, ThroughSymbolicLink) {
    TempFolder dir;
    WriteBytes(dir.File("real.dat"), "x\r\ny\r\n");
    // A relative link target is resolved from the folder of the link, not from the current folder.
    fs::create_symlink("real.dat", dir.File("link.dat"));
    TStringList list;
    list.LoadFromFile(dir.File("link.dat"));
    EXPECT_EQ(list.Lines(), (Lines{"x", "y"}));
}

// ---------------------------------------------------------------- writing

TEST(SaveToFile, WritesCrLfAfterEveryLine) {
    TempFolder dir;
    const std::string path = dir.File("deck.dat");
    ListOf({"Unit 1", "2", "20", "apple", Sj("りんご"), "a fruit|red or green", "", " \t "}).SaveToFile(path);
    EXPECT_EQ(ReadBytes(path),
              "Unit 1\r\n2\r\n20\r\napple\r\n" + Sj("りんご") + "\r\na fruit|red or green\r\n\r\n \t \r\n");
}

TEST(SaveToFile, EmptyListGivesZeroBytes) {
    TempFolder dir;
    const std::string path = dir.File("deck.dat");
    // The old bytes make sure that the zero length comes from the save. No lines give 0 bytes,
    // whereas one empty line would give the 2 bytes of its CR LF.
    WriteBytes(path, "old contents\r\n");
    TStringList().SaveToFile(path);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0u);
    EXPECT_EQ(TStringList().FileText(), "");
}

TEST(SaveToFile, SavedDeckLoadsBackAsTheSameLines) {
    TempFolder dir;
    const std::string path = dir.File("deck.dat");
    std::mt19937 rng(11);
    // CR, LF and NUL are left out because a load treats them as line or text ends, so lines
    // holding them could not come back unchanged.
    const std::string alphabet = std::string("a |\t\x80\xFF") + Sj("亜ポりんご");
    TStringList list;
    for (int i = 0; i < 2000; ++i) {
        std::string line;
        const std::size_t len = rng() % (i == 1000 ? 600000 : 40);
        while (line.size() < len) line += alphabet[rng() % alphabet.size()];
        list.Add(line);
    }
    list.SaveToFile(path);
    TStringList back;
    back.LoadFromFile(path);
    EXPECT_EQ(back, list);
    EXPECT_EQ(ReadBytes(path), list.FileText());
}

TEST(SaveToFile, FileWithOtherLineEndsIsSavedWithCrLf) {
    TempFolder dir;
    const std::string path = dir.File("deck.dat");
    WriteBytes(path, "a\nb\rc");
    TStringList list;
    list.LoadFromFile(path);
    list.SaveToFile(path);
    EXPECT_EQ(ReadBytes(path), "a\r\nb\r\nc\r\n");
}

TEST(SaveToFile, LeavesNoTemporaryBehind) {
    TempFolder dir;
    ListOf({"a"}).SaveToFile(dir.File("deck.dat"));
    ListOf({"b"}).SaveToFile(dir.File("deck.dat"));
    EXPECT_EQ(dir.Entries(), Lines{"deck.dat"});
}

TEST(SaveToFile, RelativePath) {
    TempFolder dir;
    const fs::path old = fs::current_path();
    // The path has no folder part, so the save must work from the current folder. That setting
    // belongs to the whole process and is put back before the folder is removed.
    fs::current_path(dir.Path());
    ListOf({"a"}).SaveToFile("deck.dat");
    fs::current_path(old);
    EXPECT_EQ(ReadBytes(dir.File("deck.dat")), "a\r\n");
}

class SaveFailure : public ::testing::Test {
protected:
    // Saving to `path` raises the create error naming `path`; `keep`, when
    // given, still holds its bytes afterwards.
    void ExpectCreateError(const std::string& path, const std::string& keep = "") {
        const std::string before = keep.empty() ? "" : ReadBytes(keep);
        try {
            ListOf({"new"}).SaveToFile(path);
            ADD_FAILURE() << "no error saving " << path;
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Path(), path);
            EXPECT_EQ(e.Message(deck::CodePage::Cp932), Sj("ﾌｧｲﾙ ") + path + Sj(" を作成できません"));
        }
        if (!keep.empty()) {
            EXPECT_EQ(ReadBytes(keep), before);
        }
    }
    TempFolder dir;
};

TEST_F(SaveFailure, MissingFolder) { ExpectCreateError(dir.File("no/such/deck.dat")); }

// The folder has a file inside to show that its contents survive. The final list of entries shows
// that no temporary stays beside it either.
TEST_F(SaveFailure, TargetIsAFolder) {
    fs::create_directory(dir.File("sub"));
    WriteBytes(dir.File("sub/inside.dat"), "inside\r\n");
    ExpectCreateError(dir.File("sub"), dir.File("sub/inside.dat"));
    ExpectCreateError(dir.File("sub") + "/");
    EXPECT_TRUE(fs::is_directory(dir.File("sub")));
    EXPECT_EQ(dir.Entries(), Lines{"sub"});
}

TEST_F(SaveFailure, EmptyPath) { ExpectCreateError(""); }

TEST_F(SaveFailure, PathUnderAFile) {
    WriteBytes(dir.File("file"), "x");
    ExpectCreateError(dir.File("file") + "/deck.dat", dir.File("file"));
}

// A rename over the pipe would turn it into a regular file, and a blocking open for writing would
// wait for a reader. The save must do neither.
TEST_F(SaveFailure, TargetIsAPipe) {
    const std::string pipe = dir.File("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    ExpectCreateError(pipe);
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(dir.Entries(), Lines{"pipe"});
}

// The links point at each other, so following them has to stop with an error and not go round for
// ever.
TEST_F(SaveFailure, SymbolicLinkLoop) {
    fs::create_symlink("b", dir.File("a"));
    fs::create_symlink("a", dir.File("b"));
    ExpectCreateError(dir.File("a"));
    EXPECT_EQ(dir.Entries(), (Lines{"a", "b"}));
}

// A read-only deck stays read-only: saving over it fails as opening it for
// writing would, although the folder would let a rename through.
TEST_F(SaveFailure, ReadOnlyTargetIsNotReplaced) {
    const std::string path = dir.File("deck.dat");
    WriteBytes(path, "old\r\n");
    // Anyone may create and rename in the folder, so the refusal can come only from the mode of
    // the file itself.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // Only root can give a file away; any other user running the test already owns it.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(path.c_str(), test::kNobody, test::kNoGroup), 0);
    }
    const Outcome outcome = test::RunUnprivileged([&] { ListOf({"new"}).SaveToFile(path); });
    EXPECT_EQ(outcome, Outcome::kCreateError);
    EXPECT_EQ(ReadBytes(path), "old\r\n");
    EXPECT_EQ(dir.Entries(), Lines{"deck.dat"});
}

// The file may be writable while its folder is not: the temporary cannot be
// made, so the file is rewritten in place; a new file cannot be made at all.
TEST_F(SaveFailure, FolderWithoutWritePermission) {
    const std::string path = dir.File("deck.dat");
    WriteBytes(path, "old\r\n");
    // The file is open to every user and the folder, next, closed to new names, so only writing
    // into the existing file can succeed.
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
    const Outcome outcome = test::RunUnprivileged([&] { ListOf({"new"}).SaveToFile(path); });
    const Outcome outcomeNew =
        test::RunUnprivileged([&] { ListOf({"new"}).SaveToFile(dir.File("new.dat")); });
    // Opened again before the checks, so that a failing check cannot leave a folder whose files
    // its owner is unable to delete.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    EXPECT_EQ(outcome, Outcome::kDone);
    EXPECT_EQ(outcomeNew, Outcome::kCreateError);
    EXPECT_EQ(ReadBytes(path), "new\r\n");
    EXPECT_EQ(dir.Entries(), Lines{"deck.dat"});
}

TEST(SaveToFile, WriteErrorMessage) {
    EXPECT_EQ(EWriteError().Message(deck::CodePage::Cp932), Sj("ｽﾄﾘｰﾑへの書き込みｴﾗｰ"));
}

// A writer dropped before Commit removes its temporary; the target keeps
// its bytes.
TEST(AtomicFileWriter, AbandonedWriteLeavesTargetAlone) {
    TempFolder dir;
    const std::string path = dir.File("deck.dat");
    WriteBytes(path, "old\r\n");
    {
        // The inner block ends the writer's life without a Commit, so the checks after it see what
        // the destructor left.
        deck::AtomicFileWriter w(path);
        w.Write("new\r\n", 5);
        // The temporary must be in the target's folder, since a rename cannot cross from one file
        // system to another.
        EXPECT_EQ(fs::path(w.TempPath()).parent_path(), dir.Path());
        EXPECT_TRUE(fs::exists(w.TempPath()));
        EXPECT_EQ(ReadBytes(path), "old\r\n");
    }
    EXPECT_EQ(ReadBytes(path), "old\r\n");
    EXPECT_EQ(dir.Entries(), Lines{"deck.dat"});
}

TEST(AtomicFileWriter, TemporaryNamesDoNotCollide) {
    TempFolder dir;
    // Linux allows 255 bytes in a name, which leaves 5 here; a temporary named by adding a longer
    // suffix to the target's name could not be created.
    const std::string path = dir.File(std::string(250, 'n'));  // near NAME_MAX
    deck::AtomicFileWriter a(path);
    deck::AtomicFileWriter b(path);
    EXPECT_NE(a.TempPath(), b.TempPath());
    b.Write("b", 1);
    b.Commit();
    EXPECT_EQ(ReadBytes(path), "b");
}

// --------------------------------------------------- links and permissions

TEST(SaveToFile, SymbolicLinkStaysAndItsFileIsReplaced) {
    TempFolder dir;
    fs::create_directory(dir.File("data"));
    fs::create_directory(dir.File("links"));
    const std::string real = dir.File("data/real.dat");
    WriteBytes(real, "old\r\n");
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    fs::create_symlink("../data/real.dat", dir.File("links/deck.dat"));  // relative, other folder
    fs::create_symlink("deck.dat", dir.File("links/again.dat"));         // a chain of two

    // The save must follow both links, reading "../data/real.dat" from the links folder, and
    // replace the file at the end. A rename onto the given path would destroy again.dat as a link.
    ListOf({"new"}).SaveToFile(dir.File("links/again.dat"));

    EXPECT_TRUE(fs::is_symlink(dir.File("links/deck.dat")));
    EXPECT_TRUE(fs::is_symlink(dir.File("links/again.dat")));
    EXPECT_EQ(fs::read_symlink(dir.File("links/deck.dat")), "../data/real.dat");
    EXPECT_EQ(ReadBytes(real), "new\r\n");
    EXPECT_EQ(test::PermissionBits(real), 0640u);
    EXPECT_EQ(dir.Entries(), (Lines{"data", "links"}));
    EXPECT_EQ(fs::directory_iterator(dir.File("data"))->path().filename(), "real.dat");
}

// The link leads to a name that does not exist yet; the file is created under that name and the
// link stays a link.
TEST(SaveToFile, DanglingLinkCreatesItsFile) {
    TempFolder dir;
    fs::create_symlink("target.dat", dir.File("link.dat"));
    ListOf({"a"}).SaveToFile(dir.File("link.dat"));
    EXPECT_TRUE(fs::is_symlink(dir.File("link.dat")));
    EXPECT_EQ(ReadBytes(dir.File("target.dat")), "a\r\n");
}

TEST(SaveToFile, KeepsPermissionBitsOfTheTarget) {
    TempFolder dir;
    const std::string path = dir.File("deck.dat");
    for (mode_t bits : {mode_t{0600}, mode_t{0604}, mode_t{0666}, mode_t{0751}}) {
        WriteBytes(path, "old\r\n");
        ASSERT_EQ(::chmod(path.c_str(), bits), 0);
        // Under this mask a file created with 0666 gets 0600, so the bits for group and others
        // survive only if the save sets them explicitly. The 0751 case also needs execute bits,
        // which 0666 lacks.
        const mode_t oldMask = ::umask(077);
        ListOf({"new"}).SaveToFile(path);
        ::umask(oldMask);
        EXPECT_EQ(test::PermissionBits(path), bits);
        EXPECT_EQ(ReadBytes(path), "new\r\n");
    }
}

TEST(SaveToFile, NewFileGetsTheUmask) {
    TempFolder dir;
    for (mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
        // Each round needs a new name, because an existing file would keep its bits. The mask is
        // printed in decimal, so 022 gives "new18.dat".
        const std::string path = dir.File("new" + std::to_string(mask) + ".dat");
        const mode_t oldMask = ::umask(mask);
        ListOf({"x"}).SaveToFile(path);
        ::umask(oldMask);
        // The masks 022, 077 and 002 give 0644, 0600 and 0664.
        EXPECT_EQ(test::PermissionBits(path), 0666 & ~mask) << "umask " << mask;
    }
}

// A replacement file made by root belongs to root at first, so the owner and group have to be
// carried over from the old file.
TEST(SaveToFile, KeepsOwnerWhenRootSaves) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can save a file owned by someone else";
    TempFolder dir;
    const std::string path = dir.File("deck.dat");
    WriteBytes(path, "old\r\n");
    ASSERT_EQ(::chown(path.c_str(), test::kNobody, test::kNoGroup), 0);
    ListOf({"new"}).SaveToFile(path);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, test::kNobody);
    EXPECT_EQ(st.st_gid, test::kNoGroup);
}

}  // namespace
