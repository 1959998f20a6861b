// Load, Save and Exit.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "deck/errors.h"
#include "fixture.h"
#include "support/sjis.h"

namespace test {
namespace {

using test::Sj;
namespace fs = std::filesystem;

// The example deck: two unlearned cards, one memorised, box 1 at 20 points.
std::string ExampleDeck(const std::string& size = "20") {
    // Three header lines (title, number of unlearned cards, font size of box 1) come before three
    // lines for each card, so 3 + 3 * 3 = 12 lines, the count the tests expect. The unlearned
    // cards stand first, which is why "cat" lies beyond the 2 of the header.
    return DeckBytes({"Unit 1", "2", size, "apple", Sj("りんご"), "a fruit|red or green", "book",
                      Sj("本"), "", "cat", Sj("猫"), "learned before"});
}

// A started window (no user.txt) with the example deck on disk.
class LoadTest : public AppFixture {
protected:
    void SetUp() override {
        Run(&app::FileAndFontCommands::FormCreate);
        ASSERT_TRUE(boxes.boxes.empty());
        // The only file in the folder when a test begins; the Cancel test of Save counts the
        // entries and relies on it.
        deckPath = dir.Write("unit1.dat", ExampleDeck());
    }
    // Ends in a space, so with the " - " separator the caption of a loaded deck has two spaces
    // before the dash.
    std::string Base() const { return Sj("☆Tavrin☆ "); }
    std::vector<std::string> Lines() const { return form.Deck.Lines(); }

    std::string deckPath;
};

TEST_F(LoadTest, ReadsTheDeckAndShowsItsTitlePosition) {
    // Taken before Load, to show afterwards that loading leaves box 3 alone.
    const study::FontSpec box3 = ui.Memo3.Font();
    Load(deckPath);

    EXPECT_TRUE(boxes.boxes.empty());
    // One showing of the dialog, offered the empty name since no deck was loaded before.
    EXPECT_EQ(openDialog.offered, std::vector<std::string>{""});
    EXPECT_EQ(form.DeckFileName, deckPath);
    EXPECT_EQ(form.Deck.Count(), 12);
    EXPECT_EQ(form.DeckFontSize, 20);
    EXPECT_EQ(Caption(), Base() + " - " + deckPath);
    EXPECT_EQ(ui.Panel4.Caption(), "Unit 1");
    EXPECT_EQ(form.CardIndex, 0);
    EXPECT_EQ(form.QuestionNo, 0);
    EXPECT_EQ(form.QuestionNoText, "0");
    EXPECT_EQ(form.DisplayMode, study::ModeQuestion);
    for (bool enabled : {ui.Susumeru.Enabled(), ui.Button3.Enabled(), ui.Sakujo.Enabled(),
                         ui.BitBtn2.Enabled(), ui.Modoru.Enabled(), ui.N2.Enabled(), ui.N3.Enabled()})
        EXPECT_TRUE(enabled);
    // ShowCard ran: the title lines as number 0, question only.
    EXPECT_EQ(ui.Label4.Caption(), Sj("第 0 問"));
    EXPECT_EQ(ui.nmon.Caption(), Sj("未修 2"));
    EXPECT_EQ(ui.Memo1.Text(), "Unit 1\r\n");
    EXPECT_FALSE(ui.Memo2.Visible());
    EXPECT_EQ(ui.Focused(), "Miru");
    // Box 1 turns black and takes 20 pt, box 2 18 pt; all else of the fonts stays.
    study::FontSpec box1 = study::DesignFontMemo1();
    // Points become pixels at 4/3, rounded: 20 * 4 / 3 = 26.67 gives 27. Box 2 is two points
    // smaller, and 18 * 4 / 3 = 24.
    box1.height = 27;
    box1.color = study::color::kBlack;
    EXPECT_EQ(ui.Memo1.Font(), box1);
    study::FontSpec box2 = study::DesignFontMemo2();
    box2.height = 24;
    EXPECT_EQ(ui.Memo2.Font(), box2);
    EXPECT_EQ(ui.Memo3.Font(), box3);
}

struct FontSizeCase {
    const char* name;
    // Text and not a number, so that a case can hold a line that doesn't parse cleanly, such as "
    // 16" or "big".
    std::string headerLine;
    int box1Pixels;  // 0: both boxes keep their fonts
    int box2Pixels;
};
// GoogleTest finds this by the argument's type and prints the case's name instead of its raw
// bytes.
void PrintTo(const FontSizeCase& c, std::ostream* os) { *os << c.name; }

class LoadFontSize : public LoadTest, public ::testing::WithParamInterface<FontSizeCase> {};

TEST_P(LoadFontSize, SetsBoxes1And2OnlyFrom9To28Points) {
    const study::FontSpec box1Before = ui.Memo1.Font();
    const study::FontSpec box2Before = ui.Memo2.Font();
    Load(dir.Write("sized.dat", ExampleDeck(GetParam().headerLine)));
    ASSERT_TRUE(boxes.boxes.empty());

    // A 0 in the case falls back to the height from before the load, so "unchanged" is checked
    // against the real font and not a copied number.
    const int box1 = GetParam().box1Pixels ? GetParam().box1Pixels : box1Before.height;
    const int box2 = GetParam().box2Pixels ? GetParam().box2Pixels : box2Before.height;
    EXPECT_EQ(ui.Memo1.Font().height, box1);
    EXPECT_EQ(ui.Memo2.Font().height, box2);
    EXPECT_EQ(ui.Memo2.Font().color, box2Before.color);
    EXPECT_EQ(ui.Memo1.Font().color, study::color::kBlack) << "black whatever the size";
}

// 9 and 28 are the outermost sizes that count, 8 and 29 the first ones refused. At 9 points box 2
// gets 7, and 7 * 4 / 3 = 9.33 gives 9 pixels; at 28 it gets 26, and 34.67 gives 35. The last
// argument names each case, so names must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    HeaderLine3, LoadFontSize,
    ::testing::Values(FontSizeCase{"Twenty", "20", 27, 24},
                      FontSizeCase{"Nine", "9", 12, 9},
                      FontSizeCase{"TwentyEight", "28", 37, 35},
                      FontSizeCase{"LeadingSpace", " 16", 21, 19},
                      FontSizeCase{"Eight", "8", 0, 0},
                      FontSizeCase{"TwentyNine", "29", 0, 0},
                      FontSizeCase{"NotANumber", "big", 0, 0},
                      FontSizeCase{"Negative", "-20", 0, 0}),
    [](const ::testing::TestParamInfo<FontSizeCase>& info) { return std::string(info.param.name); });

TEST_F(LoadTest, CancelChangesNothing) {
    const std::string caption = Caption();
    // An empty reply plays the user pressing Cancel in the dialog.
    openDialog.replies.push_back(std::nullopt);
    Run(&app::FileAndFontCommands::YomikomiClick);

    EXPECT_TRUE(boxes.boxes.empty());
    // The deck of a freshly started window: a blank title, no unlearned cards and a blank font
    // size.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"", "0", ""}));
    EXPECT_EQ(form.DeckFileName, "");
    EXPECT_EQ(Caption(), caption);
    EXPECT_FALSE(ui.Susumeru.Enabled());
    EXPECT_EQ(form.DisplayMode, 0);
}

TEST_F(LoadTest, FileThatCannotBeOpenedOffersRetryWithTheFailedPath) {
    const std::string missing = dir.File("missing.dat");
    // The first reply fails to open; the second answers the dialog that Retry brings up again.
    openDialog.replies = {missing, deckPath};
    boxes.answers.push_back(study::Answer::Retry);
    Run(&app::FileAndFontCommands::YomikomiClick);

    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxCall::RetryCancel);
    EXPECT_EQ(boxes.boxes[0].text, Sj("ﾌｧｲﾙ ") + missing + Sj(" は開けません")) << "no full stop";
    EXPECT_EQ(boxes.boxes[0].caption, "ok");
    // The second showing offers the failed path, because the name is taken over before the file is
    // opened.
    EXPECT_EQ(openDialog.offered, (std::vector<std::string>{"", missing}));
    EXPECT_EQ(form.DeckFileName, deckPath);
    EXPECT_EQ(form.Deck.Count(), 12);
    EXPECT_EQ(Caption(), Base() + " - " + deckPath);
}

// Cancel in the Retry box, or at the dialog after Retry: the deck stays, the
// failed path is remembered.
TEST_F(LoadTest, CancelAfterAnOpenFailureKeepsTheDeckButNotTheName) {
    Load(deckPath);
    const std::string caption = Caption();
    const std::string missing = dir.File("missing.dat");
    const std::string missing2 = dir.File("missing2.dat");

    // Two failures, each answered with Retry, and then Cancel at the third showing of this
    // command.
    openDialog.replies = {missing, missing2, std::nullopt};
    boxes.answers = {study::Answer::Retry, study::Answer::Retry};
    Run(&app::FileAndFontCommands::YomikomiClick);
    // The leading "" comes from the Load at the top of the test; the other three belong to this
    // command, each showing offering the name chosen last.
    EXPECT_EQ(openDialog.offered, (std::vector<std::string>{"", deckPath, missing, missing2}));
    EXPECT_EQ(form.DeckFileName, missing2);

    // Second way out: Cancel in the Retry box itself, so one reply is enough and the dialog isn't
    // shown again.
    openDialog.replies = {missing};
    boxes.answers = {study::Answer::Cancel};
    Run(&app::FileAndFontCommands::YomikomiClick);
    EXPECT_EQ(form.DeckFileName, missing);

    // Looks at error boxes alone, since the Retry boxes are also recorded in boxes.boxes.
    EXPECT_TRUE(boxes.Errors().empty());
    EXPECT_EQ(form.Deck.Count(), 12);
    EXPECT_EQ(form.Deck.Get(0), "Unit 1");
    // The caption still names the deck on show, although DeckFileName now holds the failed path.
    EXPECT_EQ(Caption(), caption);
}

TEST_F(LoadTest, ShortDeckFailsAfterReplacingDeckAndName) {
    // Only two of the three header lines, so reading the font size at index 2 fails.
    const std::string shortPath = dir.Write("short.dat", DeckBytes({"Title", "1"}));
    const std::string caption = Caption();
    Load(shortPath);

    // The 2 is the zero-based index of the absent line. This text ends at the bracket, while the
    // create failure of Save is expected with a full stop.
    EXPECT_EQ(boxes.Errors(), std::vector<std::string>{Sj("ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (2)")});
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Title", "1"}));
    EXPECT_EQ(form.DeckFileName, shortPath);
    EXPECT_EQ(Caption(), caption);
    EXPECT_FALSE(ui.Susumeru.Enabled());
    EXPECT_EQ(form.DisplayMode, 0);

    // A good deck afterwards loads as usual.
    Load(deckPath);
    // The one error is still that of the short deck, as the record isn't cleared between loads.
    EXPECT_EQ(boxes.Errors().size(), 1u);
    EXPECT_EQ(Caption(), Base() + " - " + deckPath);
}

TEST_F(LoadTest, DeckWithoutUnlearnedCardsEmptiesTheBoxesAndForgetsTheName) {
    // One card, but a count of 0, so there is nothing left to ask.
    const std::string done = dir.Write("done.dat", DeckBytes({"Done", "0", "12", "q", "a", "e"}));
    Load(done);

    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(ui.Panel4.Caption(), "Done");
    EXPECT_EQ(ui.Memo1.Text(), "");
    EXPECT_EQ(ui.Memo2.Text(), "");
    EXPECT_EQ(ui.Memo3.Text(), "");
    EXPECT_EQ(Caption(), Base());
    EXPECT_EQ(form.DeckFileName, "");

    // The deck still has lines, so Save does show its dialog, and the offered name proves that the
    // path was forgotten. Cancel ends the command there.
    saveDialog.replies.push_back(std::nullopt);
    Run(&app::FileAndFontCommands::HozonClick);
    EXPECT_EQ(saveDialog.offered, std::vector<std::string>{""});
}

TEST_F(LoadTest, KeepsRandomOrderAndTheFontOfBox3) {
    study::FontSpec chosen = app::DefaultDialogFont();
    chosen.height = 30;
    chosen.italic = true;
    fontDialog.replies = {chosen};
    Run(&app::FileAndFontCommands::K1Click);
    Run(&study::TForm1::N4Click);
    // Without this the check after the load could pass on a setting that was never switched on.
    ASSERT_EQ(form.RandomOrder, 1);

    Load(deckPath);
    EXPECT_EQ(form.RandomOrder, 1);
    EXPECT_EQ(ui.Memo3.Font(), chosen);
}

TEST_F(LoadTest, CaptionShowsAJapanesePathInTheCodePage) {
    // The folder has to exist before the deck can be written into it.
    fs::create_directory(dir.Path() / "単語");
    const std::string path = dir.Write("単語/第1課.dat", ExampleDeck());
    Load(path);
    ASSERT_TRUE(boxes.boxes.empty());
    // The name keeps the bytes of the path as given; only the caption below is converted to code
    // page 932.
    EXPECT_EQ(form.DeckFileName, path);
    EXPECT_EQ(Caption(), Base() + " - " + Sj(path));
}

// --- Save ---

using SaveTest = LoadTest;

TEST_F(SaveTest, OffersTheLoadedPathAndWritesTheDeck) {
    Load(deckPath);
    const std::string target = dir.File("copy.dat");
    saveDialog.replies.push_back(target);
    Run(&app::FileAndFontCommands::HozonClick);

    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(saveDialog.offered, std::vector<std::string>{deckPath});
    EXPECT_EQ(form.DeckFileName, target);
    EXPECT_EQ(Caption(), Base() + " - " + target);
    // Compares whole files, so an unedited deck must come back byte for byte, line ends and
    // Japanese text included.
    EXPECT_EQ(dir.Read("copy.dat"), ExampleDeck());
}

TEST_F(SaveTest, CancelChangesNothing) {
    Load(deckPath);
    const std::string caption = Caption();
    saveDialog.replies.push_back(std::nullopt);
    Run(&app::FileAndFontCommands::HozonClick);

    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(form.DeckFileName, deckPath);
    EXPECT_EQ(Caption(), caption);
    // The one entry is the deck written by SetUp; a default directory_iterator is the end of the
    // range.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1)
        << "nothing written";
}

TEST_F(SaveTest, ReportsACreateFailureAfterTakingTheNewName) {
    Load(deckPath);
    // The parent folder doesn't exist, so creating the file fails.
    const std::string target = dir.File("no such folder/copy.dat");
    saveDialog.replies.push_back(target);
    Run(&app::FileAndFontCommands::HozonClick);

    EXPECT_EQ(boxes.Errors(), std::vector<std::string>{Sj("ﾌｧｲﾙ ") + target + Sj(" を作成できません.")});
    // Name and caption already show the target, though no file was written there.
    EXPECT_EQ(form.DeckFileName, target);
    EXPECT_EQ(Caption(), Base() + " - " + target);
}

TEST_F(SaveTest, AnEmptyDeckIsNotSaved) {
    Load(dir.Write("empty.dat", ""));  // fails at the font size, deck now empty
    // An empty file gives no lines at all, not one blank line; Save's early exit depends on that.
    ASSERT_EQ(form.Deck.Count(), 0);
    Run(&app::FileAndFontCommands::HozonClick);
    EXPECT_TRUE(saveDialog.offered.empty()) << "no dialog for an empty deck";
}

// Exit needs no deck, hence the plain AppFixture instead of LoadTest.
TEST_F(AppFixture, ExitClosesTheMainWindow) {
    Run(&app::FileAndFontCommands::TojiruClick);
    EXPECT_EQ(window.closes, 1);
    EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
}  // namespace test
