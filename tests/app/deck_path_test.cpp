// A deck's path, whatever its bytes: a name that is not UTF-8 (code page
// 932 bytes from a Windows disk) or a UTF-8 one in a deck of either code
// page shows readably in the caption and in Load's open error, never as a
// look-alike of another name, and Save writes to the path's own bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "deck/code_page.h"
#include "fixture.h"
#include "support/sjis.h"

namespace test {
namespace {

using deck::CodePage;
using test::Sj;

std::string Cp932Deck() { return DeckBytes({"Lesson", "2", "12", "river", Sj("川"), "", "hill", Sj("丘"), ""}); }
std::string Utf8Deck() { return DeckBytes({"Lesson", "2", "12", "river", "川", "", "hill", "丘", ""}); }

struct PathCase {
    const char* name;
    std::string fileName;  // the file system's bytes
    bool utf8Deck;
    std::string shown;     // the name in the caption, in the deck's code page
};

void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class DeckPath : public AppFixture, public ::testing::WithParamInterface<PathCase> {
protected:
    void SetUp() override { Run(&app::FileAndFontCommands::FormCreate); }

    std::string Folder() const { return dir.Path().string(); }
    std::string Deck() const { return GetParam().utf8Deck ? Utf8Deck() : Cp932Deck(); }
    std::string Base() const { return GetParam().utf8Deck ? "☆Tavrin☆ " : Sj("☆Tavrin☆ "); }
    // The folder as the deck's code page has it (plain ASCII in a test).
    std::string Shown() const { return Folder() + "/" + GetParam().shown; }
};

TEST_P(DeckPath, ShowsReadablyAndSavesToItsOwnBytes) {
    const PathCase& c = GetParam();
    const std::string path = dir.Write(c.fileName, Deck());
    Load(path);
    ASSERT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(ui.Panel4.Caption(), "Lesson");
    EXPECT_EQ(form.CodePage, c.utf8Deck ? CodePage::Utf8 : CodePage::Cp932);
    EXPECT_EQ(form.DeckFileName, path);
    EXPECT_EQ(Caption(), Base() + " - " + Shown());

    // Memorised, then Save to the name offered.
    Run(&study::TForm1::SusumeruClick);
    boxes.answers = {study::Answer::Yes};
    Run(&study::TForm1::SakujoClick);
    saveDialog.replies.push_back(path);
    Run(&app::FileAndFontCommands::HozonClick);
    EXPECT_EQ(saveDialog.offered, std::vector<std::string>{path});
    EXPECT_EQ(Caption(), Base() + " - " + Shown());
    ASSERT_EQ(boxes.boxes.size(), 1u) << "more than Memorised's question";
    EXPECT_EQ(dir.Read(c.fileName).substr(0, 10), "Lesson\r\n1\r");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{c.fileName}) << "Save made another file";
}

TEST_P(DeckPath, LoadsOpenErrorNamesTheFileReadably) {
    const PathCase& c = GetParam();
    // A deck of the case's code page first, so that the error speaks it.
    Load(dir.Write("first.dat", Deck()));
    ASSERT_TRUE(boxes.boxes.empty());
    boxes.answers = {study::Answer::Cancel};
    Load(dir.File(c.fileName));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const std::string message = c.utf8Deck ? "ﾌｧｲﾙ %s は開けません" : Sj("ﾌｧｲﾙ %s は開けません");
    const std::size_t at = message.find("%s");
    EXPECT_EQ(boxes.boxes[0].text, message.substr(0, at) + Shown() + message.substr(at + 2));
}

INSTANTIATE_TEST_SUITE_P(
    Names, DeckPath,
    ::testing::Values(
        PathCase{"ShiftJisNameInCp932Deck", "bad\x83\x7Az.dat", false, "bad\\x83zz.dat"},
        PathCase{"ShiftJisNameInUtf8Deck", "bad\x83\x7Az.dat", true, "bad\\x83zz.dat"},
        PathCase{"ShiftJisWordInCp932Deck", Sj("単語.dat"), false, "\\x92P\\x8C\\xEA.dat"},
        PathCase{"Utf8NameInCp932Deck", "単語.dat", false, Sj("単語.dat")},
        PathCase{"Utf8NameInUtf8Deck", "単語.dat", true, "単語.dat"},
        PathCase{"AccentInCp932Deck", "café.dat", false, "caf\\u00E9.dat"},
        PathCase{"AccentInUtf8Deck", "café.dat", true, "café.dat"},
        PathCase{"QuestionMarkName", "bad?z.dat", false, "bad?z.dat"},
        PathCase{"BackslashName", "bad\\x83z.dat", true, "bad\\\\x83z.dat"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace test
