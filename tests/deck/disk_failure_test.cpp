// Saving onto a disk that fills up or cannot be written at all: the save
// fails with the write or create error and the old deck keeps its bytes.
//
// A real small disk needs a tmpfs mount (and a disk without fallocate a
// ramfs one), so those cases run only as root where mounting works (in a private mount namespace when the kernel allows
// it, so that nothing outlives the test process). The file-size limit case
// needs no privilege: the kernel cuts a write short at RLIMIT_FSIZE exactly
// as at the end of a disk.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "deck/errors.h"
#include "deck/string_list.h"
#include "files.h"

namespace {

namespace fs = std::filesystem;
using deck::TStringList;
using test::Outcome;
using test::ReadBytes;
using test::StateOf;
using test::TempFolder;
using Lines = std::vector<std::string>;

// A deck of about `bytes` bytes in the file.
TStringList DeckOfSize(std::size_t bytes, char fill) {
    TStringList list;
    std::size_t size = 0;
    int i = 0;
    while (size < bytes) {
        std::string line = std::to_string(i++) + std::string(40, fill);
        size += line.size() + 2;
        list.Add(std::move(line));
    }
    return list;
}

// Outcome of saving `list` to `path` in this process.
Outcome Save(const TStringList& list, const std::string& path) {
    return test::Catch([&] { list.SaveToFile(path); });
}

// Mounts a tmpfs (or another file system kept in memory) with the given
// options on a fresh folder; unmounts it on the way out. Available() tells
// why not when it could not.
class SmallDisk {
public:
    explicit SmallDisk(const std::string& options, const std::string& type = "tmpfs") {
        if (::geteuid() != 0) {
            why_ = "mounting a " + type + " needs root";
            return;
        }
        PrivateMounts();
        mountPoint_ = dir_.File("mnt");
        fs::create_directory(mountPoint_);
        if (::mount(type.c_str(), mountPoint_.c_str(), type.c_str(), MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
            why_ = "mount -t " + type + " failed: " + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_ && ::umount2(mountPoint_.c_str(), 0) != 0) ::umount2(mountPoint_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Available() const { return mounted_; }
    const std::string& WhyNot() const { return why_; }
    std::string File(const std::string& name) const { return mountPoint_ + "/" + name; }
    std::vector<std::string> Entries() const { return test::EntriesOf(mountPoint_); }
    bool MakeReadOnly() {
        return ::mount(nullptr, mountPoint_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV,
                       nullptr) == 0;
    }

private:
    // Once per process: a mount namespace of our own whose mounts do not
    // reach the rest of the system. Without it the mount is made where we
    // are and removed by the destructor.
    static void PrivateMounts() {
        static const bool done = [] {
            if (::unshare(CLONE_NEWNS) != 0) return false;
            return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        }();
        (void)done;
    }

    TempFolder dir_;
    std::string mountPoint_;
    std::string why_;
    bool mounted_ = false;
};

#define REQUIRE_DISK(disk)                                                              \
    do {                                                                                \
        if (!(disk).Available()) {                                                      \
            std::printf("skipped: no small disk: %s\n", (disk).WhyNot().c_str());       \
            GTEST_SKIP() << "no small disk: " << (disk).WhyNot();                       \
        }                                                                               \
    } while (0)

// The new deck does not fit beside the old one: a write comes back short,
// the next fails with ENOSPC.
TEST(FullDisk, SaveThatDoesNotFitKeepsTheOldDeck) {
    SmallDisk disk("size=64k");
    REQUIRE_DISK(disk);
    const std::string path = disk.File("deck.dat");
    const TStringList old = DeckOfSize(8 << 10, 'o');
    ASSERT_EQ(Save(old, path), Outcome::kDone);
    const std::string before = ReadBytes(path);

    EXPECT_EQ(Save(DeckOfSize(200 << 10, 'n'), path), Outcome::kWriteError);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(disk.Entries(), Lines{"deck.dat"}) << "the temporary was left behind";

    // The space the temporary took is free again: a deck that fits saves.
    const TStringList fits = DeckOfSize(16 << 10, 'f');
    EXPECT_EQ(Save(fits, path), Outcome::kDone);
    EXPECT_EQ(ReadBytes(path), fits.FileText());
}

// Not a single byte fits: the first write makes no progress.
TEST(FullDisk, DiskAlreadyFullKeepsTheOldDeck) {
    SmallDisk disk("size=64k");
    REQUIRE_DISK(disk);
    const std::string path = disk.File("deck.dat");
    ASSERT_EQ(Save(DeckOfSize(4 << 10, 'o'), path), Outcome::kDone);
    const std::string before = ReadBytes(path);
    {
        // Fill the rest of the disk.
        FILE* f = std::fopen(disk.File("filler").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::string block(4096, 'z');
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
        }
        std::fclose(f);
        const std::string byte = "z";
        f = std::fopen(disk.File("filler").c_str(), "ab");
        while (std::fwrite(byte.data(), 1, 1, f) == 1 && std::fflush(f) == 0) {
        }
        std::fclose(f);
    }
    EXPECT_EQ(Save(DeckOfSize(1 << 10, 'n'), path), Outcome::kWriteError);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(disk.Entries().size(), 2u);
}

// Saving needs room for both copies for a moment: an old deck of 40 KB on
// a 64 KB disk cannot be replaced by another of 40 KB, and is kept.
TEST(FullDisk, NoRoomForBothCopies) {
    SmallDisk disk("size=64k");
    REQUIRE_DISK(disk);
    const std::string path = disk.File("deck.dat");
    ASSERT_EQ(Save(DeckOfSize(40 << 10, 'o'), path), Outcome::kDone);
    const std::string before = ReadBytes(path);
    EXPECT_EQ(Save(DeckOfSize(40 << 10, 'n'), path), Outcome::kWriteError);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(disk.Entries(), Lines{"deck.dat"});
}

TEST(ReadOnlyDisk, SaveFailsWithCreateErrorAndKeepsTheDeck) {
    SmallDisk disk("size=64k");
    REQUIRE_DISK(disk);
    const std::string path = disk.File("deck.dat");
    ASSERT_EQ(Save(DeckOfSize(1 << 10, 'o'), path), Outcome::kDone);
    const std::string before = ReadBytes(path);
    ASSERT_TRUE(disk.MakeReadOnly()) << std::strerror(errno);
    EXPECT_EQ(Save(DeckOfSize(1 << 10, 'n'), path), Outcome::kCreateError);
    EXPECT_EQ(Save(DeckOfSize(1 << 10, 'n'), disk.File("new.dat")), Outcome::kCreateError);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(disk.Entries(), Lines{"deck.dat"});
    // Loading from it still works.
    TStringList back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.FileText(), before);
}

// The kernel's file-size limit cuts the write short the way a full disk
// does; this runs for any user. In place, the limit is seen before the first
// byte is overwritten (fallocate alone would not see it).
class FileSizeLimit : public ::testing::TestWithParam<bool> {};

TEST_P(FileSizeLimit, ShortWriteIsAWriteErrorAndKeepsTheDeck) {
    const bool inPlace = GetParam();
    TempFolder dir;
    const std::string path = dir.File("deck.dat");
    ASSERT_EQ(Save(DeckOfSize(1 << 10, 'o'), path), Outcome::kDone);
    if (inPlace) {
        ASSERT_EQ(::link(path.c_str(), dir.File("other.dat").c_str()), 0);
    }
    const auto before = StateOf(path);
    const Lines names = dir.Entries();
    // Less than one write's worth, so that the short write is the last one.
    const TStringList big = DeckOfSize(200 << 10, 'n');
    const Outcome outcome = test::RunInChild(
        [] {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{100000, 100000};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit");
        },
        [&] { big.SaveToFile(path); });
    EXPECT_EQ(outcome, Outcome::kWriteError);
    EXPECT_EQ(StateOf(path), before);
    EXPECT_EQ(dir.Entries(), names);
}

INSTANTIATE_TEST_SUITE_P(Ways, FileSizeLimit, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "InPlace" : "Replacing"; });

// ------------------------------------------------------ a full disk, in place

// What makes the save rewrite the deck in place.
enum class InPlaceReason { kHardLink, kClosedFolder };

void PrintTo(InPlaceReason r, std::ostream* os) {
    *os << (r == InPlaceReason::kHardLink ? "HardLink" : "ClosedFolder");
}

class FullDiskInPlace : public ::testing::TestWithParam<InPlaceReason> {
protected:
    // A deck of `bytes` bytes in a folder on a 64 KB disk, set up so that a
    // save must rewrite it in place.
    void SetUpDeck(std::size_t bytes) {
        const std::string folder = disk.File("shared");
        fs::create_directory(folder);
        path = folder + "/deck.dat";
        ASSERT_EQ(Save(DeckOfSize(bytes, 'o'), path), Outcome::kDone);
        if (GetParam() == InPlaceReason::kHardLink) {
            ASSERT_EQ(::link(path.c_str(), (folder + "/other.dat").c_str()), 0);
        } else {
            ASSERT_EQ(::chown(path.c_str(), test::kNobody, test::kNoGroup), 0);
            ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
        }
    }
    // Saving as the user the reason needs: the closed folder stops only
    // users other than root.
    Outcome SaveThere(const TStringList& list) const {
        if (GetParam() == InPlaceReason::kHardLink) return Save(list, path);
        return test::RunUnprivileged([&] { list.SaveToFile(path); });
    }
    // Every name in the folder holds `bytes`.
    void ExpectEveryNameHolds(const std::string& bytes) const {
        for (const auto& name : test::EntriesOf(disk.File("shared")))
            EXPECT_EQ(ReadBytes(disk.File("shared/" + name)), bytes) << name;
    }

    SmallDisk disk{"size=64k"};
    std::string path;
};

// The reservation fails before any old byte is overwritten: the deck is as
// it was, to its length, blocks and time, under every name.
TEST_P(FullDiskInPlace, DeckThatDoesNotFitKeepsEveryOldByte) {
    REQUIRE_DISK(disk);
    SetUpDeck(8 << 10);
    const auto before = StateOf(path);
    const Lines names = test::EntriesOf(disk.File("shared"));

    EXPECT_EQ(SaveThere(DeckOfSize(200 << 10, 'n')), Outcome::kWriteError);
    EXPECT_EQ(StateOf(path), before);
    EXPECT_EQ(test::EntriesOf(disk.File("shared")), names);
    ExpectEveryNameHolds(before.bytes);
}

// In place needs room only for the new deck, not for both copies: an old
// deck of 40 KB on a 64 KB disk is replaced by another of 40 KB (the save
// that needs a second copy fails here, see NoRoomForBothCopies), and then
// by one that is shorter.
TEST_P(FullDiskInPlace, NeedsNoRoomForASecondCopy) {
    REQUIRE_DISK(disk);
    SetUpDeck(40 << 10);
    const auto before = StateOf(path);
    for (const TStringList& next : {DeckOfSize(40 << 10, 'n'), DeckOfSize(20 << 10, 's')}) {
        ASSERT_EQ(SaveThere(next), Outcome::kDone);
        const auto after = StateOf(path);
        EXPECT_EQ(after.bytes, next.FileText());
        EXPECT_EQ(after.inode, before.inode);
        EXPECT_EQ(after.uid, before.uid);
        ExpectEveryNameHolds(after.bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Reasons, FullDiskInPlace,
                         ::testing::Values(InPlaceReason::kHardLink, InPlaceReason::kClosedFolder),
                         [](const auto& info) {
                             return info.param == InPlaceReason::kHardLink ? "HardLink" : "ClosedFolder";
                         });

// A file system that cannot reserve room and counts no blocks (ramfs): the
// save goes ahead in place, longer and then shorter.
TEST(NoReservation, FileSystemWithoutBlockCountsSavesInPlace) {
    SmallDisk disk("", "ramfs");
    REQUIRE_DISK(disk);
    const std::string path = disk.File("deck.dat");
    ASSERT_EQ(Save(DeckOfSize(8 << 10, 'o'), path), Outcome::kDone);
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const int rc = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, 1 << 20);
        const int error = errno;
        ::close(fd);
        if (rc == 0 || error != EOPNOTSUPP) {
            std::printf("skipped: ramfs reserves room on this kernel (fallocate: %s)\n",
                        rc == 0 ? "done" : std::strerror(error));
            GTEST_SKIP() << "ramfs reserves room on this kernel";
        }
    }
    ASSERT_EQ(::link(path.c_str(), disk.File("other.dat").c_str()), 0);
    const ino_t inode = StateOf(path).inode;
    for (const TStringList& next : {DeckOfSize(100 << 10, 'n'), DeckOfSize(1 << 10, 's')}) {
        ASSERT_EQ(Save(next, path), Outcome::kDone);
        EXPECT_EQ(ReadBytes(path), next.FileText());
        EXPECT_EQ(ReadBytes(disk.File("other.dat")), next.FileText());
        EXPECT_EQ(StateOf(path).inode, inode);
    }
}

}  // namespace
