// The start after a crash in the middle of a save that rewrote a deck in
// place: the program puts the deck's old bytes back before the person can
// load it, and says so in a box over its window.
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "deck/detail/file_ops.h"
#include "deck/string_list.h"
#include "support/files.h"
#include "ui/keys_support.h"

namespace {

TEST(RecoveryAtStart, PutsTheDeckBackAndSaysSo) {
    test::TempFolder dir;
    const std::string oldBytes = test::Cp932DeckBytes({"Unit 7", "1", "14", "q", "a", "e"});
    const std::string deckPath = dir.Write("unit.dat", oldBytes);
    ASSERT_EQ(::link(deckPath.c_str(), dir.File("copy.dat").c_str()), 0);  // saved in place

    // A save cut off once the new bytes are written over the old ones.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        deck::detail::SetFileOpHook([](deck::detail::FileOp op) {
            if (op == deck::detail::FileOp::kTruncate) ::_exit(0);
            return deck::detail::kRun;
        });
        deck::TStringList next;
        next.Add("Unit 8");
        next.Add("0");
        try {
            next.SaveToFile(deckPath);
        } catch (...) {
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save was not cut off";
    ASSERT_NE(test::ReadBytes(deckPath), oldBytes);

    test::Script script;
    script.answers = {QMessageBox::Ok};
    std::optional<test::Started> started;
    started.emplace(dir.Path());

    EXPECT_EQ(test::ReadBytes(deckPath), oldBytes);
    ASSERT_EQ(script.boxes.size(), 1u);
    // The error box's full stop ends it, as every text the box shows.
    EXPECT_EQ(script.boxes[0].text.toStdString(),
              "ﾌｧｲﾙ " + deckPath + " の前回の保存は途中で止まっていました。保存する前の内容に戻しました.");
    EXPECT_EQ(script.boxes[0].buttons, QMessageBox::Ok);
    started.reset();

    // Said once: the next start has nothing to say.
    started.emplace(dir.Path());
    EXPECT_EQ(script.boxes.size(), 1u);
}

}  // namespace
