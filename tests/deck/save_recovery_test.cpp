// The next start after a save in place that a crash cut off: it puts the
// deck's old bytes back and says so, and leaves alone, with a word, every
// journal it cannot trust and every file it cannot identify as the one that
// was being saved.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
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
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

TStringList Deck(const std::string& title, int cards) { return test::NumberedDeck(title, cards); }

// Ends the process as the save cuts the rewritten deck to its length.
int CrashAtTruncate(FileOp op) {
    if (op == FileOp::kTruncate) ::_exit(0);
    return deck::detail::kRun;
}

struct Case {
    const char* name;
    // Done to the deck or its journal between the crash and the next start.
    std::function<void(const std::string& deck, const std::string& journal)> meanwhile;
    bool told;          // the person is told something
    bool putBack;       // the deck gets its old bytes back
    bool journalStays;  // and the journal is left for the person
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"PutsTheOldBytesBack", [](const std::string&, const std::string&) {}, true, true, false},
    {"LeavesADamagedJournal",
     [](const std::string&, const std::string& journal) {
         std::string bytes = ReadBytes(journal);
         bytes[bytes.size() / 2] ^= 1;
         WriteBytes(journal, bytes);
     },
     true, false, true},
    {"LeavesACutJournal",
     [](const std::string&, const std::string& journal) { fs::resize_file(journal, fs::file_size(journal) - 9); },
     true, false, true},
    {"LeavesAFileThatWasReplaced",
     [](const std::string& deck, const std::string&) {
         WriteBytes(deck + ".new", "another deck\r\n");
         fs::rename(deck + ".new", deck);
     },
     true, false, true},
    {"LeavesAFileThatIsGone", [](const std::string& deck, const std::string&) { fs::remove(deck); }, true, false,
     true},
    {"SaysNothingWhereTheOldBytesAreBack",
     [](const std::string& deck, const std::string&) {
         WriteBytes(deck, Deck("古い", 500).FileText());  // same file, its bytes put back by hand
     },
     false, true, false},
};

class NextStart : public ::testing::TestWithParam<Case> {};

TEST_P(NextStart, AfterASaveCutOff) {
    const Case& c = GetParam();
    TempFolder dir;
    fs::create_directory(dir.File("state"));
    ::setenv("XDG_STATE_HOME", dir.File("state").c_str(), 1);  // this test's own
    const std::string deck = dir.File("deck.dat");
    const std::string oldBytes = Deck("古い", 500).FileText();
    WriteBytes(deck, oldBytes);
    ASSERT_EQ(::link(deck.c_str(), dir.File("other.dat").c_str()), 0);  // saved in place
    const TStringList next = Deck("新しいデッキ", 300);

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        deck::detail::SetFileOpHook(CrashAtTruncate);
        test::Catch([&] { next.SaveToFile(deck); });
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save was not cut off";
    const std::string saving = deck::StateFolderPath() + "/saving";
    const std::vector<std::string> journals = test::EntriesOf(saving);
    ASSERT_EQ(journals.size(), 1u);
    const std::string journal = saving + "/" + journals.front();
    ASSERT_NE(ReadBytes(deck), oldBytes);  // half new, half old

    c.meanwhile(deck, journal);
    const std::string before = fs::exists(deck) ? ReadBytes(deck) : "";
    const std::string journalBytes = ReadBytes(journal);
    const std::vector<std::string> told = deck::RecoverInterruptedSaves(deck::CodePage::Cp932);

    EXPECT_EQ(told.size(), c.told ? 1u : 0u);
    if (c.told && c.putBack) {
        EXPECT_NE(told.front().find(deck), std::string::npos) << told.front();
    } else if (c.told) {
        EXPECT_NE(told.front().find(journal), std::string::npos) << told.front();
    }
    if (fs::exists(deck)) {
        EXPECT_EQ(ReadBytes(deck), c.putBack ? oldBytes : before);
    }
    EXPECT_EQ(fs::exists(journal), c.journalStays);
    if (c.journalStays) {
        EXPECT_EQ(ReadBytes(journal), journalBytes);
    }
    // Told once more at the next start, never acted on.
    EXPECT_EQ(deck::RecoverInterruptedSaves(deck::CodePage::Cp932).size(), c.journalStays ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Journals, NextStart, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A journal whose save still runs in another process is not looked at.
TEST(NextStartWhileSaving, LeavesARunningSaveAlone) {
    TempFolder dir;
    fs::create_directory(dir.File("state"));
    ::setenv("XDG_STATE_HOME", dir.File("state").c_str(), 1);  // this test's own
    const std::string deck = dir.File("deck.dat");
    WriteBytes(deck, Deck("古い", 50).FileText());
    ASSERT_EQ(::link(deck.c_str(), dir.File("other.dat").c_str()), 0);
    int toParent[2], toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Stops in the middle of the save, until the parent has looked: at
        // the third sync (the journal's, its folder's, the deck's), with the
        // journal in place and the deck rewritten.
        static int ready, go, syncs;
        ready = toParent[1];
        go = toChild[0];
        deck::detail::SetFileOpHook([](FileOp op) {
            if (op == FileOp::kSync && ++syncs == 3) {
                char c = 1;
                (void)!::write(ready, &c, 1);
                (void)!::read(go, &c, 1);
                deck::detail::SetFileOpHook(nullptr);
            }
            return deck::detail::kRun;
        });
        test::Catch([&] { Deck("新しい", 80).SaveToFile(deck); });
        ::_exit(0);
    }
    char c;
    ASSERT_EQ(::read(toParent[0], &c, 1), 1);
    const std::string saving = deck::StateFolderPath() + "/saving";
    const std::vector<std::string> during = test::EntriesOf(saving);
    ASSERT_EQ(during.size(), 1u);
    const std::string mixed = ReadBytes(deck);
    EXPECT_EQ(deck::RecoverInterruptedSaves(deck::CodePage::Cp932).size(), 0u);
    EXPECT_EQ(test::EntriesOf(saving), during) << "a running save's journal was taken";
    EXPECT_EQ(ReadBytes(deck), mixed) << "a running save's deck was put back";
    ASSERT_EQ(::write(toChild[1], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_EQ(ReadBytes(deck), Deck("新しい", 80).FileText());
    EXPECT_EQ(test::EntriesOf(saving), std::vector<std::string>{});
}

}  // namespace
