// Saving a deck that a new file cannot replace: a folder the user may not
// write, a deck owned by someone else, a deck with other hard links. The deck
// is rewritten in place and keeps its inode, owner, group, permission bits
// and links; where a new file can take its place without changing any of
// that, it still does.
//
// Folder permissions mean nothing to root, so when the tests run as root
// each save runs as "nobody" in a child process. Cases that need a deck of
// another user than the one saving run only as root and are skipped, with
// the reason printed, otherwise.
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "deck/detail/atomic_file.h"
#include "deck/errors.h"
#include "deck/string_list.h"
#include "files.h"
#include "support/sjis.h"

namespace {

namespace fs = std::filesystem;
using deck::AtomicFileWriter;
using deck::EWriteError;
using deck::TStringList;
using test::FileState;
using test::Outcome;
using test::ReadBytes;
using test::StateOf;
using test::TempFolder;
using test::WriteBytes;
using test::Sj;

// The user who saves: nobody when the tests run as root, else the tests' own.
uid_t RunnerUid() { return ::geteuid() == 0 ? test::kNobody : ::geteuid(); }
gid_t RunnerGid() { return ::geteuid() == 0 ? test::kNoGroup : ::getegid(); }

// A deck of `cards` cards with code-page text, bytes that are not valid in
// the code page and a trailing space, so that any byte lost or changed shows.
TStringList Deck(const std::string& title, int cards) {
    TStringList list;
    list.Add(Sj(title));
    list.Add(std::to_string(cards));
    list.Add("12");
    for (int i = 0; i < cards; ++i) {
        list.Add(Sj("問題") + std::to_string(i) + " ");
        list.Add(Sj("答え|ｶﾅ") + "\x81\x7f\xa0\xfd");
        list.Add(std::string("\t\xff\x80", 3));
    }
    return list;
}

const std::string kOldBytes = Deck("古いデッキ", 40).FileText();

// ------------------------------------------------------------ saving in place

struct InPlaceCase {
    const char* name;
    mode_t folderMode;    // of the deck's folder, owned by the tests' user
    bool runnerOwnsDeck;  // otherwise root owns it, in the runner's group
    mode_t deckMode;
    bool hardLink;     // the deck has a second name in its folder
    bool throughLink;  // saved through a symbolic link outside its folder
    bool inPlace;      // the deck keeps its inode
};

void PrintTo(const InPlaceCase& c, std::ostream* os) { *os << c.name; }

const InPlaceCase kInPlaceCases[] = {
    {"ClosedFolder", 0555, true, 0644, false, false, true},
    {"ClosedFolderDeckWritableByGroup", 0555, false, 0664, false, false, true},
    {"OpenFolderDeckOfAnotherUser", 0777, false, 0664, false, false, true},
    {"StickyFolderDeckOfAnotherUser", 01777, false, 0660, false, false, true},
    {"HardLinkInOpenFolder", 0777, true, 0644, true, false, true},
    {"HardLinkInClosedFolder", 0555, true, 0600, true, false, true},
    {"SymbolicLinkIntoClosedFolder", 0555, true, 0640, false, true, true},
    {"OwnDeckInOpenFolderIsReplaced", 0777, true, 0640, false, false, false},
};

class InPlace : public ::testing::TestWithParam<InPlaceCase> {};

// A longer deck and then a shorter one, so that both growing the file and
// cutting it to its new length are seen.
TEST_P(InPlace, SavesTheNewBytesAndKeepsTheFile) {
    const InPlaceCase& c = GetParam();
    if (!c.runnerOwnsDeck && ::geteuid() != 0) {
        std::printf("skipped: a deck of another user needs the tests to run as root\n");
        GTEST_SKIP() << "a deck of another user needs the tests to run as root";
    }
    TempFolder dir;
    const std::string folder = dir.File("shared");
    fs::create_directory(folder);
    const std::string deckPath = folder + "/deck.dat";
    const std::string otherName = folder + "/other.dat";
    WriteBytes(deckPath, kOldBytes);
    if (c.hardLink) {
        ASSERT_EQ(::link(deckPath.c_str(), otherName.c_str()), 0);
    }
    std::string savePath = deckPath;
    if (c.throughLink) {
        savePath = dir.File("link.dat");
        fs::create_symlink("shared/deck.dat", savePath);
    }
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(deckPath.c_str(), c.runnerOwnsDeck ? RunnerUid() : 0, RunnerGid()), 0);
    }
    ASSERT_EQ(::chmod(deckPath.c_str(), c.deckMode), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    const std::vector<std::string> names = test::EntriesOf(folder);

    for (const TStringList& next : {Deck("長いデッキ", 300), Deck("短い", 2)}) {
        SCOPED_TRACE(next.Count());
        // Compared with the file just before this save: a replaced file's
        // inode number may come back for a later one.
        const FileState before = StateOf(deckPath);
        EXPECT_EQ(test::RunUnprivileged([&] { next.SaveToFile(savePath); }), Outcome::kDone);
        const FileState after = StateOf(deckPath);
        EXPECT_EQ(after.bytes, next.FileText());
        EXPECT_EQ(after.uid, before.uid);
        EXPECT_EQ(after.gid, before.gid);
        EXPECT_EQ(after.mode, before.mode);
        EXPECT_EQ(after.links, before.links);
        EXPECT_EQ(after.inode == before.inode, c.inPlace) << "inode " << before.inode << " -> " << after.inode;
        EXPECT_EQ(test::EntriesOf(folder), names) << "a temporary was left behind";
        if (c.hardLink) {
            EXPECT_EQ(ReadBytes(otherName), after.bytes);
        }
        if (c.throughLink) {
            EXPECT_TRUE(fs::is_symlink(savePath));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, InPlace, ::testing::ValuesIn(kInPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------- what still cannot be saved

struct RefusalCase {
    const char* name;
    bool exists;
    mode_t deckMode;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

const RefusalCase kRefusalCases[] = {
    {"NewFileInClosedFolder", false, 0},
    {"ReadOnlyDeckInClosedFolder", true, 0444},
};

class RefusedInClosedFolder : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedInClosedFolder, IsACreateErrorAndChangesNothing) {
    const RefusalCase& c = GetParam();
    TempFolder dir;
    const std::string folder = dir.File("shared");
    fs::create_directory(folder);
    const std::string deckPath = folder + "/deck.dat";
    if (c.exists) {
        WriteBytes(deckPath, kOldBytes);
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(deckPath.c_str(), RunnerUid(), RunnerGid()), 0);
        }
        ASSERT_EQ(::chmod(deckPath.c_str(), c.deckMode), 0);
    }
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    const FileState before = c.exists ? StateOf(deckPath) : FileState{};
    const std::vector<std::string> names = test::EntriesOf(folder);

    EXPECT_EQ(test::RunUnprivileged([&] { Deck("新", 3).SaveToFile(deckPath); }), Outcome::kCreateError);
    EXPECT_EQ(test::EntriesOf(folder), names);
    if (c.exists) {
        EXPECT_EQ(StateOf(deckPath), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedInClosedFolder, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ the writer

// A deck with a second name, which the writer rewrites in place for any user.
struct LinkedDeck {
    TempFolder dir;
    std::string path = dir.File("deck.dat");
    std::string other = dir.File("other.dat");
    LinkedDeck() {
        WriteBytes(path, kOldBytes);
        if (::link(path.c_str(), other.c_str()) != 0) throw std::runtime_error("test could not link");
    }
};

// Told no size, the writer keeps the bytes until Commit, when it knows how
// much to reserve; the file keeps its old bytes until then.
TEST(InPlaceWriter, WithoutASizeWritesAtCommit) {
    LinkedDeck deck;
    const FileState before = StateOf(deck.path);
    const std::string next = Deck("新しい", 100).FileText();
    {
        AtomicFileWriter w(deck.path);
        EXPECT_TRUE(w.InPlace());
        EXPECT_EQ(w.TempPath(), "");
        w.Write(next.data(), 1000);
        w.Write(next.data() + 1000, next.size() - 1000);
        EXPECT_EQ(StateOf(deck.path), before);
        w.Commit();
    }
    EXPECT_EQ(ReadBytes(deck.path), next);
    EXPECT_EQ(ReadBytes(deck.other), next);
    EXPECT_EQ(StateOf(deck.path).inode, before.inode);
    EXPECT_EQ(deck.dir.Entries(), (std::vector<std::string>{"deck.dat", "other.dat"}));
}

// File systems that give back room reserved past the end when the file is
// cut to its own length; elsewhere the room goes with the file.
bool GivesBackReservedRoom(const std::string& path) {
    struct statfs fs {};
    if (::statfs(path.c_str(), &fs) != 0) return false;
    constexpr long kExt4 = 0xEF53, kXfs = 0x58465342;
    return fs.f_type == kExt4 || fs.f_type == kXfs;
}

// A writer dropped after reserving room for a longer deck, before its first
// write: the file has its old bytes and length, and, where the file system
// allows, its old blocks.
TEST(InPlaceWriter, DroppedBeforeWritingLeavesTheFile) {
    LinkedDeck deck;
    const FileState before = StateOf(deck.path);
    {
        AtomicFileWriter w(deck.path, std::uint64_t{1} << 20);
        EXPECT_TRUE(w.InPlace());
    }
    const FileState after = StateOf(deck.path);
    EXPECT_EQ(after.bytes, before.bytes);
    EXPECT_EQ(after.size, before.size);
    EXPECT_EQ(after.inode, before.inode);
    EXPECT_EQ(after.mode, before.mode);
    if (GivesBackReservedRoom(deck.path)) {
        EXPECT_EQ(after.blocks, before.blocks) << "the reserved room was not given back";
    } else {
        std::printf("note: blocks not compared: this file system keeps room reserved past the end\n");
    }
}

struct CountCase {
    const char* name;
    bool hardLink;          // in place, else replacing
    std::size_t told;       // the size given to the writer
    std::size_t write;      // the bytes written
    const char* failsAt;    // "Write" or "Commit"
    bool keepsTheOldBytes;  // fewer bytes than told in place is a mix
};

void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

const CountCase kCountCases[] = {
    {"ReplacingMoreThanTold", false, 10, 11, "Write", true},
    {"ReplacingFewerThanTold", false, 10, 9, "Commit", true},
    {"InPlaceMoreThanTold", true, 10, 11, "Write", true},
    {"InPlaceFewerThanTold", true, 10, 9, "Commit", false},
};

class WriterCount : public ::testing::TestWithParam<CountCase> {};

// Bytes other than told are a fault of the caller, refused with the write
// error before the writer writes past what it reserved.
TEST_P(WriterCount, OtherThanToldIsAWriteError) {
    const CountCase& c = GetParam();
    TempFolder dir;
    const std::string path = dir.File("deck.dat");
    WriteBytes(path, kOldBytes);
    if (c.hardLink) {
        ASSERT_EQ(::link(path.c_str(), dir.File("other.dat").c_str()), 0);
    }
    const std::string next(c.write, 'n');
    std::string failedAt = "nowhere";
    {
        AtomicFileWriter w(path, c.told);
        EXPECT_EQ(w.InPlace(), c.hardLink);
        try {
            failedAt = "Write";
            w.Write(next.data(), next.size());
            failedAt = "Commit";
            w.Commit();
            failedAt = "nowhere";
        } catch (const EWriteError&) {
        }
    }
    EXPECT_EQ(failedAt, c.failsAt);
    if (c.keepsTheOldBytes) {
        EXPECT_EQ(ReadBytes(path), kOldBytes);
    }
    EXPECT_EQ(dir.Entries().size(), c.hardLink ? 2u : 1u) << "a temporary was left behind";
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterCount, ::testing::ValuesIn(kCountCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------- a file system without fallocate

struct FitCase {
    const char* name;
    std::uint64_t oldSize;
    std::uint64_t newSize;
    unsigned long frsize;
    unsigned long bsize;
    std::uint64_t blocks;  // f_blocks
    std::uint64_t free;    // f_bavail
    bool fits;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

const FitCase kFitCases[] = {
    {"ShrinkingOnAFullDisk", 9000, 100, 4096, 4096, 1000, 0, true},
    {"SameSizeOnAFullDisk", 9000, 9000, 4096, 4096, 1000, 0, true},
    {"OneByteMoreNeedsABlockAndOneForRecords", 100, 101, 4096, 4096, 1000, 1, false},
    {"OneByteMoreWithTwoBlocksFree", 100, 101, 4096, 4096, 1000, 2, true},
    {"ExactlyOneBlockMore", 0, 4096, 4096, 4096, 1000, 2, true},
    {"OneBlockAndOneByteMore", 0, 4097, 4096, 4096, 1000, 2, false},
    {"OneBlockAndOneByteMoreWithThreeFree", 0, 4097, 4096, 4096, 1000, 3, true},
    {"FragmentSizeCountsOverBlockSize", 0, 2048, 1024, 4096, 1000, 2, false},
    {"BlockSizeWhenNoFragmentSize", 0, 2048, 0, 1024, 1000, 3, true},
    {"NoBlockCountsAtAll", 0, 1 << 30, 4096, 4096, 0, 0, true},
    {"NoBlockSizeAtAll", 0, 1, 0, 0, 1000, 1000, false},
    {"HugeGrowthDoesNotWrapAround", 0, kMax, 1, 1, kMax, kMax, false},
};

class WithoutReserving : public ::testing::TestWithParam<FitCase> {};

TEST_P(WithoutReserving, FitsOnlyWhereTheFreeBlocksHoldTheGrowth) {
    const FitCase& c = GetParam();
    struct statvfs fs {};
    fs.f_frsize = c.frsize;
    fs.f_bsize = c.bsize;
    fs.f_blocks = static_cast<fsblkcnt_t>(c.blocks);
    fs.f_bavail = static_cast<fsblkcnt_t>(c.free);
    fs.f_bfree = fs.f_bavail;
    EXPECT_EQ(deck::FitsWithoutReserving(c.oldSize, c.newSize, fs), c.fits);
}

INSTANTIATE_TEST_SUITE_P(Cases, WithoutReserving, ::testing::ValuesIn(kFitCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
