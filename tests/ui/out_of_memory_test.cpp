// Memory that runs out while a deck loads: the error box says so in words,
// the deck in memory stays as it was, and the window goes on.
#include <QMessageBox>
#include <QTest>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "failing_allocator.h"
#include "hardening_support.h"
#include "keys_support.h"
#include "study/form1.h"
#include "ui/main_window.h"
#include "program/program.h"

namespace test {
namespace {

using test::Cp932DeckBytes;
using test::TempFolder;
using test::Script;
using test::Started;

TEST(OutOfMemory, ALoadThatRunsOutOfMemoryKeepsTheDeckAndTheWindowGoesOn) {
    TempFolder folder;
    const std::vector<std::string> lines = {"Unit 1", "2", "12", "apple", "りんご", "", "book", "本", ""};
    const std::string small = folder.Write("unit1.dat", Cp932DeckBytes(lines));
    // 100,000 cards: the file's bytes alone take 1.3 MB in one piece.
    std::string bytes = "Big\r\n100000\r\n12\r\n";
    for (int i = 1; i <= 100000; ++i) bytes += "q" + std::to_string(i) + "\r\na\r\n\r\n";
    const std::string big = folder.Write("big.dat", bytes);

    Script script;
    Started s(folder.Path());
    OnlyExplicitTicks(s.Window());
    auto click = [&](const char* name) { QTest::mouseClick(s.Control(name), Qt::LeftButton); };
    script.paths.push_back(small);
    click("Yomikomi");
    click("Susumeru");
    ASSERT_EQ(s.TextOf("Memo1"), QStringLiteral("apple"));
    const QString caption = s.Window().windowTitle();

    script.paths.push_back(big);
    script.answers.push_back(QMessageBox::Ok);
    const std::size_t refusedBefore = FailingAllocations::Refused();
    {
        FailingAllocations memory(std::size_t{1} << 20);
        click("Yomikomi");
    }
    ASSERT_GT(FailingAllocations::Refused(), refusedBefore) << "the load did not run out of memory";
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(script.boxes[0].text, QStringLiteral("ﾒﾓﾘが不足しています."));

    // The deck, the position and the window as before; only the name taken.
    study::TForm1& f = s.Window().Form();
    EXPECT_EQ(f.Deck.Lines(), deck::TStringList::SplitFileText(Cp932DeckBytes(lines)));
    EXPECT_EQ(f.DeckFileName, big);
    EXPECT_EQ(s.Window().windowTitle(), caption);
    EXPECT_EQ(s.TextOf("Panel4"), QStringLiteral("Unit 1"));
    EXPECT_EQ(s.TextOf("Memo1"), QStringLiteral("apple"));
    click("Susumeru");
    EXPECT_EQ(s.TextOf("Memo1"), QStringLiteral("book"));
    script.paths.push_back(folder.File("after.dat"));
    click("Hozon");
    EXPECT_EQ(ReadBytes(folder.File("after.dat")), Cp932DeckBytes(lines));

    // With memory enough, the same deck loads.
    script.paths.push_back(big);
    click("Yomikomi");
    EXPECT_EQ(s.TextOf("zmon"), QStringLiteral("総数 100000"));
    EXPECT_EQ(script.boxes.size(), 1u);
}

}  // namespace
}  // namespace test
