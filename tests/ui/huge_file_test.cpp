// Files far larger than their text: a user.txt or a deck of a petabyte
// whose text ends at its first NUL byte, the rest of it a hole that reads as
// NUL bytes. Only the text counts, so start-up, the About box and Load must
// read no more than that (a file system that allows such files: a tmpfs).
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "hardening_support.h"
#include "keys_support.h"
#include "study/form1.h"
#include "ui/about_box.h"
#include "ui/main_window.h"
#include "program/program.h"

namespace test {
namespace {

using test::Cp932DeckBytes;
using test::TempFolder;
using test::Script;
using test::Started;

constexpr off_t kPetabyte = off_t{1} << 50;

// Writes `text` to `path` and makes the file a petabyte long.
void WriteHuge(const std::string& path, const std::string& text) {
    WriteBytes(path, text);
    ASSERT_EQ(::truncate(path.c_str(), kPetabyte), 0) << "this file system takes no such file";
}

TEST(HugeFiles, OnlyTheTextOfAPetabyteUserTxtAndDeckIsRead) {
    TempFolder folder;
    Tmpfs disk(folder.File("disk"), "size=1m");
    if (!disk.Available()) {
        std::printf("skipped: no tmpfs: %s\n", disk.WhyNot().c_str());
        GTEST_SKIP() << "no tmpfs: " << disk.WhyNot();
    }
    const std::string dir = folder.File("disk");
    WriteHuge(dir + "/user.txt", Cp932DeckBytes({"Mine", "4104", "Hello"}));
    const std::string deck = dir + "/huge.dat";
    WriteHuge(deck, Cp932DeckBytes({"Huge", "1", "12", "q", "a", "n"}));

    Script script;  // no box is expected: any would fail the test
    Started s(dir);
    EXPECT_EQ(s.Window().windowTitle(), QStringLiteral("Mine"));
    EXPECT_EQ(s.TextOf("Memo1"), QStringLiteral("Hello"));
    auto* aboutText = s.program->AboutBox().findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    ASSERT_NE(aboutText, nullptr);
    EXPECT_EQ(aboutText->toPlainText(), QStringLiteral("Mine\n4104\nHello\n"));

    script.paths.push_back(deck);
    QTest::mouseClick(s.Control("Yomikomi"), Qt::LeftButton);
    EXPECT_EQ(s.Window().Form().Deck.Count(), 6);
    EXPECT_EQ(s.TextOf("Panel4"), QStringLiteral("Huge"));
    EXPECT_TRUE(script.boxes.empty());
}

}  // namespace
}  // namespace test
