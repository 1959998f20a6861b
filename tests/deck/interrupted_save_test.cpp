// A save cut off at each of its file operations, by a crash (the process
// ends just before the operation) and by a failing disk (the operation
// fails with ENOSPC, EIO or EDQUOT, is interrupted with EINTR, or writes
// only part of its bytes), on each of the ways a deck is saved: replaced by
// a new file, rewritten in place because it has a second hard link, and
// rewritten in place because its folder is closed to the user who saves.
//
// The points are counted from one save that nothing disturbs. Each save
// runs in a child process, so that a crash ends only it. After each point
// the deck must hold its old bytes or its new ones: at once, or once the
// next start has put back what the crash left (and then said so); and the
// next save must leave nothing in the deck's folder but the deck.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "deck/detail/file_ops.h"
#include "deck/save_recovery.h"
#include "deck/state_folder.h"
#include "deck/string_list.h"
#include "files.h"

namespace {

namespace fs = std::filesystem;
using deck::TStringList;
using deck::detail::FileOp;
using test::Outcome;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// Decks in more than one of the save's writes (each takes up to 256 KiB).
TStringList Deck(const std::string& title, int cards) { return test::NumberedDeck(title, cards); }

enum class Way { kReplace, kSecondLink, kClosedFolder };

struct Case {
    const char* name;
    Way way;
    int oldCards;
    int newCards;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"Replaced", Way::kReplace, 3000, 8000},
    {"SecondLinkGrowing", Way::kSecondLink, 3000, 8000},
    {"SecondLinkShrinking", Way::kSecondLink, 8000, 3000},
    {"ClosedFolder", Way::kClosedFolder, 3000, 8000},
};

// What happens at the chosen operation.
enum Fault { kCrash = 0, kShort = -1 };  // or an errno
constexpr int kCrashed = 99;

// The hook's state, in the child process.
int opsSeen = 0;
int faultAt = 0;
int fault = kCrash;

int Count(FileOp) {
    ++opsSeen;
    return deck::detail::kRun;
}

int Disturb(FileOp op) {
    if (++opsSeen != faultAt) return deck::detail::kRun;
    if (fault == kCrash) ::_exit(kCrashed);
    if (fault == kShort) return op == FileOp::kWrite ? deck::detail::kShortWrite : deck::detail::kRun;
    return fault;
}

class InterruptedSave : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        const Case& c = GetParam();
        {
            // Where syncing costs nothing, when there is such a place: what
            // is judged is which operations ran, not the disk.
            const char* const was = std::getenv("TMPDIR");
            const std::string before = was != nullptr ? was : "";
            if (::access("/dev/shm", W_OK | X_OK) == 0) ::setenv("TMPDIR", "/dev/shm", 1);
            dir_.emplace();
            state_.emplace();
            if (was != nullptr) {
                ::setenv("TMPDIR", before.c_str(), 1);
            } else {
                ::unsetenv("TMPDIR");
            }
        }
        folder_ = dir_->File("decks");
        deck_ = folder_ + "/deck.dat";
        fs::create_directory(dir_->File("state"));
        ::setenv("XDG_STATE_HOME", dir_->File("state").c_str(), 1);
        oldBytes_ = Deck("古い", c.oldCards).FileText();
        newDeck_ = Deck("新しい", c.newCards);
        newBytes_ = newDeck_.FileText();
        fs::create_directory(folder_);
        names_ = {"deck.dat"};
        if (c.way == Way::kSecondLink) names_.push_back("other.dat");
        unprivileged_ = c.way == Way::kClosedFolder && ::geteuid() == 0;
        saving_ = (unprivileged_ ? state_->Path() + "/karteva" : deck::StateFolderPath()) + "/saving";
    }

    void TearDown() override { ::chmod(folder_.c_str(), 0755); }

    // The deck with its old bytes, as the case wants it.
    void PutOldDeck() {
        ::chmod(folder_.c_str(), 0755);
        for (const auto& name : test::EntriesOf(folder_)) fs::remove(folder_ + "/" + name);
        WriteBytes(deck_, oldBytes_);
        if (GetParam().way == Way::kSecondLink) {
            ASSERT_EQ(::link(deck_.c_str(), (folder_ + "/other.dat").c_str()), 0);
        }
        if (GetParam().way == Way::kClosedFolder) {
            if (unprivileged_) {
                ASSERT_EQ(::chown(deck_.c_str(), test::kNobody, test::kNoGroup), 0);
            }
            ASSERT_EQ(::chmod(folder_.c_str(), 0555), 0);
        }
    }

    // Runs `fn` in a child process as the user who saves; its exit status.
    int InChild(const std::function<int()>& fn) {
        const pid_t pid = ::fork();
        if (pid < 0) throw std::runtime_error("fork failed");
        if (pid == 0) {
            int code = 120;
            try {
                if (unprivileged_) {
                    state_->Use();
                    test::DropPrivileges();
                }
                code = fn();
            } catch (...) {
            }
            ::_exit(code);
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0)
            if (errno != EINTR) throw std::runtime_error("waitpid failed");
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // A save with `hook` set; how it ended (or kCrashed).
    int Save(deck::detail::FileOpHook hook) {
        return InChild([&] {
            opsSeen = 0;
            deck::detail::SetFileOpHook(hook);
            const Outcome o = test::Catch([&] { newDeck_.SaveToFile(deck_); });
            if (hook == Count) return opsSeen;
            return static_cast<int>(o);
        });
    }

    // What the next start says.
    int Recover() {
        return InChild([] { return static_cast<int>(deck::RecoverInterruptedSaves(deck::CodePage::Cp932).size()); });
    }

    std::vector<std::string> Journals() const {
        return fs::exists(saving_) ? test::EntriesOf(saving_) : std::vector<std::string>{};
    }

    // Which of the two the deck holds, for a short message.
    std::string Holds() const {
        const std::string now = ReadBytes(deck_);
        if (now == oldBytes_) return "old";
        if (now == newBytes_) return "new";
        return "mixed (" + std::to_string(now.size()) + " bytes)";
    }

    bool OldOrNew() const {
        const std::string now = ReadBytes(deck_);
        return now == oldBytes_ || now == newBytes_;
    }

    // After a save that was cut off: the deck whole, what the next start
    // does, and what the next save leaves in the folder.
    void Judge(const std::string& afterSave) {
        const std::string before = ReadBytes(deck_);
        if (Journals().empty()) {
            EXPECT_TRUE(OldOrNew()) << Holds() << ", with nothing to put it back";
        } else {
            const int told = Recover();
            EXPECT_TRUE(OldOrNew()) << "the next start left it " << Holds();
            EXPECT_EQ(Journals(), std::vector<std::string>{}) << "the next start left a journal";
            if (ReadBytes(deck_) != before) {
                EXPECT_EQ(Holds(), "old");
                EXPECT_EQ(told, 1) << "the deck was put back without a word";
            }
        }
        if (!afterSave.empty()) {
            EXPECT_EQ(Holds(), afterSave);
        }
        if (GetParam().way == Way::kSecondLink) {
            struct stat a {}, b {};
            ASSERT_EQ(::stat(deck_.c_str(), &a), 0);
            ASSERT_EQ(::stat((folder_ + "/other.dat").c_str(), &b), 0);
            EXPECT_EQ(a.st_ino, b.st_ino) << "the second link was cut off";
        }
        // The next save, unless nothing is left for it to clear.
        if (test::EntriesOf(folder_) == names_ && Journals().empty()) return;
        EXPECT_EQ(Save(nullptr), static_cast<int>(Outcome::kDone));
        EXPECT_EQ(Holds(), "new");
        EXPECT_EQ(test::EntriesOf(folder_), names_) << "left in the deck's folder";
        EXPECT_EQ(Journals(), std::vector<std::string>{});
    }

    // The number of file operations of one save.
    int CountOperations() {
        PutOldDeck();
        const int n = Save(Count);
        std::printf("%d file operations\n", n);
        EXPECT_GT(n, 3);
        EXPECT_LT(n, kCrashed);
        EXPECT_EQ(Holds(), "new");
        return n;
    }

    std::optional<TempFolder> dir_;
    std::string folder_;
    std::string deck_;
    std::vector<std::string> names_;
    std::string oldBytes_, newBytes_;
    TStringList newDeck_;
    std::optional<test::UnprivilegedStateFolder> state_;
    bool unprivileged_ = false;
    std::string saving_;
};

TEST_P(InterruptedSave, ACrashAtAnyOperationLosesNothing) {
    const int ops = CountOperations();
    for (faultAt = 1; faultAt <= ops; ++faultAt) {
        SCOPED_TRACE("crash before operation " + std::to_string(faultAt) + " of " + std::to_string(ops));
        PutOldDeck();
        fault = kCrash;
        ASSERT_EQ(Save(Disturb), kCrashed);
        Judge("");
    }
}

TEST_P(InterruptedSave, AFailureAtAnyOperationLeavesTheOldOrTheNewBytes) {
    const int ops = CountOperations();
    for (const int f : {ENOSPC, EIO, EDQUOT, EINTR, static_cast<int>(kShort)}) {
        for (faultAt = 1; faultAt <= ops; ++faultAt) {
            SCOPED_TRACE("fault " + std::to_string(f) + " at operation " + std::to_string(faultAt) + " of " +
                         std::to_string(ops));
            PutOldDeck();
            fault = f;
            const int outcome = Save(Disturb);
            if (f == EINTR || f == kShort) {
                EXPECT_EQ(outcome, static_cast<int>(Outcome::kDone)) << "an interruption made the save fail";
            }
            // An error shown over a deck that still has its old bytes; a
            // save that went through has the new ones.
            if (outcome == static_cast<int>(Outcome::kDone)) {
                Judge("new");
            } else {
                EXPECT_TRUE(outcome == static_cast<int>(Outcome::kWriteError) ||
                            outcome == static_cast<int>(Outcome::kCreateError))
                    << outcome;
                Judge("old");
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, InterruptedSave, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
