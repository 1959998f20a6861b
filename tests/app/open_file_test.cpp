// Opening a deck by its path (the command line, "Open with" in a file
// manager) against Load through its dialog: each case runs both ways and
// expects the same, except that the path opens without the dialog.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "deck/codec.h"
#include "fixture.h"
#include "support/sjis.h"

namespace test {
namespace {

using test::Sj;

enum class Route { LoadDialog, OpenFile };

std::string RouteName(const ::testing::TestParamInfo<Route>& info) {
    return info.param == Route::LoadDialog ? "LoadDialog" : "OpenFile";
}

// Two cards to learn, box 1 at 16 points.
std::string Deck() {
    return DeckBytes({"Lesson 3", "2", "16", "river", Sj("川"), "", "mountain", Sj("山"), "high"});
}

class OpenByPath : public AppFixture, public ::testing::WithParamInterface<Route> {
protected:
    void SetUp() override {
        Run(&app::FileAndFontCommands::FormCreate);
        ASSERT_TRUE(boxes.boxes.empty());
        deckPath = dir.Write("lesson3.dat", Deck());
    }

    // Opens `path` by the route of the case, through the guard as a click;
    // the dialog's later replies stay queued after it.
    void Open(const std::string& path) {
        if (GetParam() == Route::LoadDialog) {
            openDialog.replies.push_front(path);
            Run(&app::FileAndFontCommands::YomikomiClick);
        } else {
            app::Guarded(boxes, [&] { cmds.OpenFile(path); });
        }
    }

    // What the open dialog was offered before `path` was read: Load shows it
    // with the previous name, OpenFile not at all.
    std::vector<std::string> OfferedBefore(const std::string& previous) const {
        if (GetParam() == Route::LoadDialog) return {previous};
        return {};
    }

    std::string Base() const { return Sj("☆Tavrin☆ "); }

    std::string deckPath;
};

TEST_P(OpenByPath, ShowsTheDeckAtItsTitlePositionAsLoadDoes) {
    Open(deckPath);

    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(openDialog.offered, OfferedBefore(""));
    EXPECT_EQ(form.DeckFileName, deckPath);
    EXPECT_EQ(form.Deck.Count(), 9);
    EXPECT_EQ(Caption(), Base() + " - " + deckPath);
    EXPECT_EQ(ui.Panel4.Caption(), "Lesson 3");
    EXPECT_EQ(ui.Label4.Caption(), Sj("第 0 問"));
    EXPECT_EQ(ui.Memo1.Text(), "Lesson 3\r\n");
    EXPECT_FALSE(ui.Memo2.Visible());
    EXPECT_EQ(form.DisplayMode, study::ModeQuestion);
    EXPECT_EQ(ui.Focused(), "Miru");
    // 16 pt and 14 pt; box 1 black.
    EXPECT_EQ(ui.Memo1.Font().height, 21);
    EXPECT_EQ(ui.Memo2.Font().height, 19);
    EXPECT_EQ(ui.Memo1.Font().color, study::color::kBlack);
    for (bool enabled : {ui.Susumeru.Enabled(), ui.Button3.Enabled(), ui.Sakujo.Enabled(),
                         ui.BitBtn2.Enabled(), ui.Modoru.Enabled(), ui.N2.Enabled(), ui.N3.Enabled()})
        EXPECT_TRUE(enabled);

    // Save then offers the opened path.
    saveDialog.replies.push_back(std::nullopt);
    Run(&app::FileAndFontCommands::HozonClick);
    EXPECT_EQ(saveDialog.offered, std::vector<std::string>{deckPath});
}

// Retry goes on with Load's dialog, which offers the path that failed.
TEST_P(OpenByPath, AFileThatCannotBeOpenedOffersRetryAndThenLoadsDialog) {
    const std::string missing = dir.File("missing.dat");
    openDialog.replies.push_back(deckPath);
    boxes.answers.push_back(study::Answer::Retry);
    Open(missing);

    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, BoxCall::RetryCancel);
    EXPECT_EQ(boxes.boxes[0].text, Sj("ﾌｧｲﾙ ") + missing + Sj(" は開けません")) << "no full stop";
    EXPECT_EQ(boxes.boxes[0].caption, "ok");
    std::vector<std::string> offered = OfferedBefore("");
    offered.push_back(missing);
    EXPECT_EQ(openDialog.offered, offered);
    EXPECT_EQ(form.DeckFileName, deckPath);
    EXPECT_EQ(Caption(), Base() + " - " + deckPath);
    EXPECT_EQ(ui.Focused(), "Miru");
}

struct GiveUp {
    const char* name;
    std::vector<study::Answer> answers;           // of the Retry boxes
    std::vector<std::optional<std::string>> dialog;  // after the first Retry
};

// Cancel in the Retry box, or in the dialog after Retry: the deck shown
// before stays, the failed path is remembered, no error box.
TEST_P(OpenByPath, KeepsTheDeckAndRemembersTheFailedPath) {
    Load(deckPath);
    const std::string caption = Caption();
    openDialog.offered.clear();
    const std::string missing = dir.File("gone/missing.dat");

    for (const GiveUp& c : {GiveUp{"CancelInTheRetryBox", {study::Answer::Cancel}, {}},
                            GiveUp{"CancelInTheDialog", {study::Answer::Retry}, {std::nullopt}}}) {
        SCOPED_TRACE(c.name);
        boxes.boxes.clear();
        boxes.answers.assign(c.answers.begin(), c.answers.end());
        openDialog.replies.assign(c.dialog.begin(), c.dialog.end());
        Open(missing);

        EXPECT_EQ(boxes.boxes.size(), 1u);
        EXPECT_TRUE(boxes.Errors().empty());
        EXPECT_TRUE(openDialog.replies.empty());
        EXPECT_EQ(form.DeckFileName, missing);
        EXPECT_EQ(form.Deck.Get(0), "Lesson 3");
        EXPECT_EQ(Caption(), caption);
    }
}

TEST_P(OpenByPath, ADeckOfTwoLinesIsReportedAfterReplacingDeckAndName) {
    const std::string shortPath = dir.Write("short.dat", DeckBytes({"Title", "1"}));
    const std::string caption = Caption();
    Open(shortPath);

    EXPECT_EQ(boxes.Errors(), std::vector<std::string>{Sj("ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (2)")});
    EXPECT_EQ(form.Deck.Lines(), (std::vector<std::string>{"Title", "1"}));
    EXPECT_EQ(form.DeckFileName, shortPath);
    EXPECT_EQ(Caption(), caption);
    EXPECT_FALSE(ui.Susumeru.Enabled());
}

// A name that is not UTF-8 (code page 932 bytes, as an old archive leaves
// them) is opened by its own bytes.
TEST_P(OpenByPath, ANameThatIsNotUtf8OpensByItsBytes) {
    const std::string name = Sj("単語.dat");
    ASSERT_NE(deck::NativeToText(name, form.CodePage), name) << "the name must not be valid UTF-8";
    const std::string path = dir.Write(name, Deck());
    Open(path);

    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(form.DeckFileName, path);
    EXPECT_EQ(ui.Panel4.Caption(), "Lesson 3");
    EXPECT_EQ(Caption(), Base() + " - " + deck::NativeToText(path, form.CodePage));
}

INSTANTIATE_TEST_SUITE_P(Routes, OpenByPath, ::testing::Values(Route::LoadDialog, Route::OpenFile),
                         RouteName);

}  // namespace
}  // namespace test
