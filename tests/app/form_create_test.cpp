// Start-up of the main window: user.txt, the built-in texts, and the two ways
// a bad user.txt stops it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/texts.h"
#include "deck/errors.h"
#include "fixture.h"
#include "support/sjis.h"

namespace test {
namespace {

using test::Sj;
namespace fs = std::filesystem;

// Gives the list as a plain vector, which EXPECT_EQ can compare and print line by line.
std::vector<std::string> Lines(const deck::TStringList& list) { return list.Lines(); }

// --- user.txt that gives a caption and greeting, or none ---

struct UserTxtCase {
    const char* name;
    // Puts user.txt, or whatever stands in its place, into the fixture's temporary folder; doing
    // nothing means the file is absent.
    std::function<void(const TempFolder&)> setUp;
    std::string caption;
    std::string greeting;
};
void PrintTo(const UserTxtCase& c, std::ostream* os) { *os << c.name; }

class FormCreateTexts : public AppFixture, public ::testing::WithParamInterface<UserTxtCase> {};

// The same checks for every form of user.txt that start-up accepts. Only the caption and greeting
// depend on the file; the seed, the empty deck and the reset fields must come out alike.
TEST_P(FormCreateTexts, ChoosesCaptionAndGreeting) {
    GetParam().setUp(dir);
    // Read before the command, so that the later comparison shows the boxes were left alone.
    const std::string box2 = ui.Memo2.Text();
    const std::string box3 = ui.Memo3.Text();
    // Values a fresh start must not have, set so that the checks below prove FormCreate resets
    // them and does not merely find them at 0 and empty.
    form.RandomOrder = 1;
    form.DeckFileName = "left over";

    Run(&app::FileAndFontCommands::FormCreate);

    // The guard turns an exception into a box, so an empty list is the proof that start-up ran to
    // its end.
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(form.BaseCaption, GetParam().caption);
    EXPECT_EQ(form.Greeting, GetParam().greeting);
    EXPECT_EQ(Caption(), GetParam().caption);
    EXPECT_EQ(ui.Memo1.Text(), GetParam().greeting);
    // Boxes 2 and 3 keep their design texts until the first card is shown.
    EXPECT_EQ(ui.Memo2.Text(), box2);
    EXPECT_EQ(ui.Memo3.Text(), box3);
    EXPECT_FALSE(ui.BitBtn2.Enabled());
    // A deck of header lines only: an empty title, a count of "0" and an empty third line, with no
    // card after them.
    EXPECT_EQ(Lines(form.Deck), (std::vector<std::string>{"", "0", ""}));
    // Holds for the cases that read a user.txt as well: its lines are not kept once start-up is
    // over.
    EXPECT_EQ(form.UserLines.Count(), 0);
    // Seeded exactly once, from the wired clock. The time 1700000000 fits in 32 bits, so the cast
    // loses nothing.
    EXPECT_EQ(random.seeds, (std::vector<std::uint32_t>{static_cast<std::uint32_t>(kNow)}));
    EXPECT_EQ(form.RandomOrder, 0);
    EXPECT_EQ(form.DeckFileName, "");
    EXPECT_EQ(form.DisplayMode, 0);
}

// A free function because the cases' lambdas get only the folder and cannot reach the fixture's
// WriteUserTxt.
void WriteLines(const TempFolder& d, std::initializer_list<std::string> lines) {
    d.Write("user.txt", DeckBytes(lines));
}

INSTANTIATE_TEST_SUITE_P(
    UserTxt, FormCreateTexts,
    ::testing::Values(
        UserTxtCase{"Absent", [](const TempFolder&) {}, Sj("☆Tavrin☆ "), "  Karteva  Ver 1.04"},
        UserTxtCase{"FolderCountsAsAbsent",
                    [](const TempFolder& d) { fs::create_directory(d.Path() / "user.txt"); },
                    Sj("☆Tavrin☆ "), "  Karteva  Ver 1.04"},
        UserTxtCase{"LinkToFolderCountsAsAbsent",
                    [](const TempFolder& d) {
                        fs::create_directory(d.Path() / "sub");
                        // The link is followed to its end, so a folder behind it counts the same
                        // as a folder named user.txt.
                        fs::create_directory_symlink(d.Path() / "sub", d.Path() / "user.txt");
                    },
                    Sj("☆Tavrin☆ "), "  Karteva  Ver 1.04"},
        UserTxtCase{"Marker",
                    [](const TempFolder& d) {
                        // The fourth line has no effect on the result: anything after the greeting
                        // is free text.
                        WriteLines(d, {Sj("単語帳 "), "4104", Sj("ようこそ！"), "free text"});
                    },
                    Sj("単語帳 "), Sj("ようこそ！")},
        UserTxtCase{"MarkerWithEmptyCaptionAndGreeting",
                    [](const TempFolder& d) { WriteLines(d, {"", "4104", ""}); }, "", ""},
        UserTxtCase{"MarkerWithTrailingSpace",
                    [](const TempFolder& d) { WriteLines(d, {"Mine", "4104 ", "Hi"}); },
                    Sj("☆Tavrin "), "  Karteva  Ver 1.04"},
        UserTxtCase{"MarkerWithLeadingZero",
                    [](const TempFolder& d) { WriteLines(d, {"Mine", "04104", "Hi"}); },
                    Sj("☆Tavrin "), "  Karteva  Ver 1.04"},
        UserTxtCase{"MarkerWithSign",
                    [](const TempFolder& d) { WriteLines(d, {"Mine", "+4104", "Hi"}); },
                    Sj("☆Tavrin "), "  Karteva  Ver 1.04"},
        // Line 3 is read only after the marker, so two lines without it are fine.
        UserTxtCase{"TwoLinesWithoutMarker",
                    [](const TempFolder& d) { WriteLines(d, {"Mine", "1234"}); },
                    Sj("☆Tavrin "), "  Karteva  Ver 1.04"}),
    [](const ::testing::TestParamInfo<UserTxtCase>& info) { return std::string(info.param.name); });

// Pins the constants themselves, in UTF-8 so that a difference is readable; the cases above
// compare only what start-up made of them.
TEST(BuiltInTexts, AreTheProgramsOwn) {
    using test::Utf8;
    EXPECT_EQ(Utf8(app::text::kCaptionUserTxt.In(deck::CodePage::Cp932)), "☆Tavrin ");
    EXPECT_EQ(Utf8(app::text::kCaptionNoUserTxt.In(deck::CodePage::Cp932)), "☆Tavrin☆ ");
    // The field is a C string, so the characters are compared and not the pointers.
    EXPECT_STREQ(app::text::kGreeting.cp932, "  Karteva  Ver 1.04");
}

// Makes `folder` the working folder for its lifetime.
class InWorkingFolder {
public:
    // The old folder is saved by the member's initialiser, before the body changes it. The working
    // folder belongs to the whole process, so every relative path is affected until the destructor
    // runs.
    explicit InWorkingFolder(const fs::path& folder) : saved_(fs::current_path()) {
        fs::current_path(folder);
    }
    // Runs on every way out of the scope, a failed ASSERT's early return included, so later tests
    // start from the usual folder.
    ~InWorkingFolder() { fs::current_path(saved_); }
    // A copy would restore the folder a second time, perhaps in the middle of another object's
    // life.
    InWorkingFolder(const InWorkingFolder&) = delete;
    InWorkingFolder& operator=(const InWorkingFolder&) = delete;

private:
    fs::path saved_;
};

// Without a folder of its own, user.txt is looked up in the working folder.
using FormCreateInWorkingFolder = AppFixture;

TEST_F(FormCreateInWorkingFolder, ReadsUserTxtFromTheWorkingFolder) {
    WriteUserTxt({"Here", "4104", "Hello"});
    app::Services services = Wiring();
    // An empty folder name is what selects the working folder. The fixture's own `cmds` was built
    // with the temporary folder, so a second command object over the same form is needed.
    services.UserTxtFolder.clear();
    app::FileAndFontCommands here(form, services);

    // Entered only after user.txt is written, and left at the end of the test body, before the
    // fixture is taken down.
    InWorkingFolder cd(dir.Path());
    app::Guarded(boxes, [&] { here.FormCreate(); });

    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(Caption(), "Here");
    EXPECT_EQ(ui.Memo1.Text(), "Hello");
}

// --- user.txt that stops start-up ---

struct BadUserTxtCase {
    const char* name;
    std::function<void(const TempFolder&)> setUp;
    std::string errorBoxText;
    // Set for a case that relies on permission bits, which do not bind root.
    bool needsNonRoot = false;
};
void PrintTo(const BadUserTxtCase& c, std::ostream* os) { *os << c.name; }

class FormCreateFails : public AppFixture, public ::testing::WithParamInterface<BadUserTxtCase> {
protected:
    // The failing start-up runs here, so both tests below begin in the state it leaves.
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, and the test body is then not run.
        if (GetParam().needsNonRoot && geteuid() == 0)
            GTEST_SKIP() << "permission bits do not stop root from reading "
                            "(app.unreadable_user_txt runs this case as an unprivileged user)";
        GetParam().setUp(dir);
        Run(&app::FileAndFontCommands::FormCreate);
    }
};

TEST_P(FormCreateFails, StopsAndLeavesTheRestUndone) {
    // Exactly one error: start-up stops at the first and does not report another.
    EXPECT_EQ(boxes.Errors(), std::vector<std::string>{GetParam().errorBoxText});
    // The window's design caption and box 1's design text.
    EXPECT_EQ(Caption(), Sj("☆Tavrin"));
    EXPECT_EQ(ui.Memo1.Text(), "Memo1");
    // A start-up that succeeds disables this button, so finding it enabled shows that step was not
    // reached.
    EXPECT_TRUE(ui.BitBtn2.Enabled());
    // The failure comes before the random numbers are seeded and before the deck gets its three
    // header lines.
    EXPECT_TRUE(random.seeds.empty());
    EXPECT_EQ(form.Deck.Count(), 0);
    // Also holds where the file could be read and was only too short, as in OneLine.
    EXPECT_EQ(form.UserLines.Count(), 0);
}

// After a failed start-up, Load still makes the window fully usable.
TEST_P(FormCreateFails, LoadMakesTheWindowUsable) {
    // The count is 2 though there are three cards: the first two are still to learn, and the
    // memorised one stands after them.
    const std::string deckPath =
        dir.Write("deck.dat", DeckBytes({"Unit 1", "2", "20", "apple", Sj("りんご"), "fruit",
                                         "book", Sj("本"), "", "cat", Sj("猫"), "learned"}));
    // SetUp's failed start-up has already left an error, so the test looks for growth and not for
    // an empty list.
    const std::size_t errorsBefore = boxes.Errors().size();

    Load(deckPath);
    EXPECT_EQ(ui.Panel4.Caption(), "Unit 1");
    EXPECT_TRUE(ui.Susumeru.Enabled());

    Run(&study::TForm1::SusumeruClick);
    EXPECT_EQ(ui.Memo1.Text(), "apple\r\n");
    EXPECT_FALSE(ui.Memo2.Visible());

    Run(&study::TForm1::MiruClick);
    EXPECT_TRUE(ui.Memo2.Visible());
    EXPECT_EQ(ui.Memo2.Text(), Sj("りんご") + "\r\n");

    // Queued before the command, which asks its question while it runs.
    boxes.answers.push_back(study::Answer::Yes);
    Run(&study::TForm1::SakujoClick);
    // Marking "apple" lowers the count from 2 to 1 and moves its three lines to the end of the
    // deck, so "book" is now the first card and is shown at once.
    EXPECT_EQ(form.Deck.Get(1), "1");
    EXPECT_EQ(ui.Memo1.Text(), "book\r\n");

    // Not the path Load used: the dialog offers that one, and the file must go where the reply
    // says.
    saveDialog.replies.push_back(dir.File("saved.dat"));
    Run(&app::FileAndFontCommands::HozonClick);

    EXPECT_EQ(boxes.Errors().size(), errorsBefore) << "no new error";
    EXPECT_EQ(saveDialog.offered, std::vector<std::string>{deckPath});
    // Memorised cards follow the others in the order they were marked: "cat" was there already, so
    // "apple" comes after it.
    EXPECT_EQ(dir.Read("saved.dat"),
              DeckBytes({"Unit 1", "1", "20", "book", Sj("本"), "", "cat", Sj("猫"), "learned",
                         "apple", Sj("りんご"), "fruit"}));
}

// Names the file without its folder, although the fixture gives start-up a full folder path.
const std::string kOpenErrorWithStop = Sj("ﾌｧｲﾙ user.txt は開けません.");

INSTANTIATE_TEST_SUITE_P(
    UserTxt, FormCreateFails,
    ::testing::Values(
        // An entry that nobody, root included, can open.
        BadUserTxtCase{"LinkLoop",
                       [](const TempFolder& d) { fs::create_symlink("user.txt", d.Path() / "user.txt"); },
                       kOpenErrorWithStop},
        BadUserTxtCase{"DanglingLink",
                       [](const TempFolder& d) { fs::create_symlink("nowhere.txt", d.Path() / "user.txt"); },
                       kOpenErrorWithStop},
        BadUserTxtCase{"NoReadPermission",
                       [](const TempFolder& d) {
                           // The content is complete and has the marker, so only the missing
                           // permission can cause the error.
                           d.Write("user.txt", DeckBytes({"a", "4104", "b"}));
                           fs::permissions(d.Path() / "user.txt", fs::perms::none);
                       },
                       kOpenErrorWithStop, /*needsNonRoot=*/true},
        BadUserTxtCase{"Empty", [](const TempFolder& d) { d.Write("user.txt", ""); },
                       Sj("ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (1)")},
        BadUserTxtCase{"OneLine", [](const TempFolder& d) { WriteLines(d, {"caption only"}); },
                       Sj("ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (1)")},
        BadUserTxtCase{"TwoLinesWithMarker",
                       [](const TempFolder& d) { WriteLines(d, {"caption", "4104"}); },
                       Sj("ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (2)")}),
    [](const ::testing::TestParamInfo<BadUserTxtCase>& info) { return std::string(info.param.name); });

// The same open error is shown with a full stop here and without one in
// Load's Retry box.
TEST_F(AppFixture, OpenErrorHasAFullStopAtStartUpButNotInTheRetryBox) {
    // A link to itself can never be resolved, so opening it fails for every user, root included.
    fs::create_symlink("user.txt", dir.Path() / "user.txt");
    Run(&app::FileAndFontCommands::FormCreate);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, Sj("ﾌｧｲﾙ user.txt は開けません."));

    // The first reply fails to open, Retry brings the dialog up again, and the empty reply cancels
    // it, which ends Load.
    openDialog.replies = {"user.txt", std::nullopt};
    boxes.answers.push_back(study::Answer::Retry);
    {
        // The reply is a relative name, so the link is found only while its folder is the working
        // folder. The inner block limits the change to this one command.
        InWorkingFolder cd(dir.Path());
        Run(&app::FileAndFontCommands::YomikomiClick);
    }
    // One box from start-up and one from Load; the cancelled second dialog adds none.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].kind, BoxCall::RetryCancel);
    EXPECT_EQ(boxes.boxes[1].text, Sj("ﾌｧｲﾙ user.txt は開けません"));
}

}  // namespace
}  // namespace test
