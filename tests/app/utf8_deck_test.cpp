// A UTF-8 deck beside the code-page-932 ones: Load makes the form speak
// the deck's code page (its caption, the counters and box 1's own texts
// with it), a failed Load keeps the one before, a later code-page-932 deck
// brings code page 932 back, and what is typed is stored in the deck's code
// page. user.txt is read in its own code page.
#include <gtest/gtest.h>

#include <string>

#include "deck/code_page.h"
#include "deck/errors.h"
#include "fixture.h"
#include "support/sjis.h"

namespace test {
namespace {

using deck::CodePage;
using test::Sj;

std::string Utf8Deck() {
    return "\xEF\xBB\xBF" + DeckBytes({"英単語 😀", "1", "16", "𠮷", "よし", "café|x", "b", "ｂ", ""});
}

class Utf8DeckTest : public AppFixture {
protected:
    void SetUp() override { Run(&app::FileAndFontCommands::FormCreate); }
};

TEST_F(Utf8DeckTest, LoadSpeaksTheDecksCodePageAndKeepsItsBytes) {
    const std::string path = dir.Write("utf8.dat", Utf8Deck());
    Load(path);
    ASSERT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(form.CodePage, CodePage::Utf8);
    EXPECT_EQ(Caption(), "☆Tavrin☆  - " + path) << "the built-in caption, now in UTF-8";
    EXPECT_EQ(ui.Panel4.Caption(), "\xEF\xBB\xBF英単語 😀");
    EXPECT_EQ(ui.zmon.Caption(), "総数 2");

    Run(&study::TForm1::SusumeruClick);
    EXPECT_EQ(ui.Label4.Caption(), "第 1 問");
    EXPECT_EQ(ui.Memo1.Text(), "𠮷\r\n");
    Run(&study::TForm1::Button2Click);
    EXPECT_EQ(ui.Memo3.DisplayedLines(), (std::vector<std::string>{"café", "x"}));

    // Typed over and changed: stored as typed, the rest byte for byte.
    Run(&study::TForm1::Button2Click);
    ui.Memo2.SetText("吉\r\n");
    boxes.answers = {study::Answer::Yes};
    Run(&study::TForm1::Change1Click);
    EXPECT_EQ(boxes.boxes.at(0).text, "𠮷\r\n を変更します。");
    saveDialog.replies.push_back(path);
    Run(&app::FileAndFontCommands::HozonClick);
    EXPECT_EQ(dir.Read("utf8.dat"),
              "\xEF\xBB\xBF" + DeckBytes({"英単語 😀", "1", "16", "𠮷", "吉", "café|x", "b", "ｂ", ""}));
}

TEST_F(Utf8DeckTest, AFailedLoadKeepsTheCodePageAndACodePage932DeckBringsItBack) {
    Load(dir.Write("utf8.dat", Utf8Deck()));
    boxes.answers = {study::Answer::Cancel};
    Load(dir.File("missing.dat"));
    EXPECT_EQ(form.CodePage, CodePage::Utf8);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "ﾌｧｲﾙ " + dir.File("missing.dat") + " は開けません")
        << "the message in the form's code page";

    const std::string path = dir.Write("sjis.dat", DeckBytes({Sj("単語"), "1", "", Sj("本"), "", ""}));
    Load(path);
    EXPECT_EQ(form.CodePage, CodePage::Cp932);
    EXPECT_EQ(Caption(), Sj("☆Tavrin☆ ") + " - " + path);
    EXPECT_EQ(ui.Panel4.Caption(), Sj("単語"));
}

// The code page is each form's own: a UTF-8 deck loaded in one leaves
// another's texts, captions and message boxes in code page 932.
TEST_F(Utf8DeckTest, EachFormSpeaksItsOwnDecksCodePage) {
    study::PlainControls otherUi;
    ScriptedMessages otherBoxes;
    RecordingRandom otherRandom;
    study::TForm1 other{otherUi.Binder(), otherBoxes, otherRandom};
    app::Services s = Wiring();
    app::FileAndFontCommands otherCmds{other, s};
    app::Guarded(otherBoxes, [&] { otherCmds.FormCreate(); });
    const std::string sjis = dir.Write("sjis.dat", DeckBytes({Sj("単語"), "1", "", Sj("本"), "", ""}));
    openDialog.replies.push_back(sjis);
    app::Guarded(otherBoxes, [&] { otherCmds.YomikomiClick(); });
    ASSERT_EQ(other.CodePage, CodePage::Cp932);

    Load(dir.Write("utf8.dat", Utf8Deck()));
    ASSERT_EQ(form.CodePage, CodePage::Utf8);
    EXPECT_EQ(other.CodePage, CodePage::Cp932);
    EXPECT_EQ(boxes.TextCodePage(), CodePage::Utf8);
    EXPECT_EQ(otherBoxes.TextCodePage(), CodePage::Cp932);

    app::Guarded(otherBoxes, [&] { other.SusumeruClick(); });
    EXPECT_EQ(otherUi.Label4.Caption(), Sj("第 1 問"));
    EXPECT_EQ(otherUi.zmon.Caption(), Sj("総数 1"));
    app::Guarded(otherBoxes, [&] { throw deck::EFOpenError("/d/café.dat"); });
    ASSERT_EQ(otherBoxes.Errors().size(), 1u);
    EXPECT_EQ(otherBoxes.Errors()[0], Sj("ﾌｧｲﾙ /d/caf") + "\\u00E9" + Sj(".dat は開けません."));
    Run(&study::TForm1::SusumeruClick);
    EXPECT_EQ(ui.Label4.Caption(), "第 1 問");
}

// The path keeps its bytes; the caption shows those that are no UTF-8
// escaped, since the window could only draw them as boxes.
TEST_F(Utf8DeckTest, APathNotInUtf8TravelsAsItsBytes) {
    const std::string path = dir.Write("\xE9t\xE9.dat", Utf8Deck());
    Load(path);
    EXPECT_EQ(form.DeckFileName, path);
    EXPECT_EQ(Caption(), "☆Tavrin☆  - " + dir.File("\\xE9t\\xE9.dat"));
}

struct UserTxtCase {
    const char* name;
    std::string file;
    std::string caption;  // in user.txt's code page, which start-up speaks
    std::string greeting;
    CodePage speaks;
};

class UserTxtCodePage : public AppFixture, public ::testing::WithParamInterface<UserTxtCase> {};

TEST_P(UserTxtCodePage, CaptionAndGreetingAreReadInUserTxtsOwnCodePage) {
    dir.Write("user.txt", GetParam().file);
    Run(&app::FileAndFontCommands::FormCreate);
    ASSERT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(Caption(), GetParam().caption);
    EXPECT_EQ(ui.Memo1.Text(), GetParam().greeting);
    EXPECT_EQ(form.CodePage, GetParam().speaks);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UserTxtCodePage,
    ::testing::Values(
        UserTxtCase{"Cp932", DeckBytes({Sj("私の単語帳"), "4104", Sj("こんにちは")}), Sj("私の単語帳"),
                    Sj("こんにちは"), CodePage::Cp932},
        UserTxtCase{"Utf8", DeckBytes({"私の単語帳", "4104", "こんにちは"}), "私の単語帳", "こんにちは",
                    CodePage::Utf8},
        // The mark is no part of the caption.
        UserTxtCase{"Utf8WithMark", "\xEF\xBB\xBF" + DeckBytes({"単語 😀", "4104", "café"}), "単語 😀", "café",
                    CodePage::Utf8},
        // Without the marker the built-in texts, in UTF-8 too.
        UserTxtCase{"Utf8WithoutMarker", DeckBytes({"単語", "1", "café"}), "☆Tavrin ", "  Karteva  Ver 1.04",
                    CodePage::Utf8},
        UserTxtCase{"Ascii", DeckBytes({"Mine", "4104", "hello"}), "Mine", "hello", CodePage::Cp932}),
    [](const auto& info) { return std::string(info.param.name); });

// A UTF-8 user.txt's caption goes with the deck loaded: in code page 932
// ("?" for what it cannot hold) while a code-page-932 deck is loaded, whole
// again with a UTF-8 deck.
TEST_F(Utf8DeckTest, AUtf8UserTxtCaptionGoesWithTheDecksCodePage) {
    dir.Write("user.txt", DeckBytes({"単語帳 😀", "4104", "hi"}));
    Run(&app::FileAndFontCommands::FormCreate);
    const std::string sjis = dir.Write("sjis.dat", DeckBytes({Sj("単語"), "1", "", Sj("本"), "", ""}));
    Load(sjis);
    EXPECT_EQ(Caption(), Sj("単語帳 ?") + " - " + sjis);
    const std::string utf8 = dir.Write("utf8.dat", Utf8Deck());
    Load(utf8);
    EXPECT_EQ(Caption(), "単語帳 😀 - " + utf8) << "nothing lost on the way";
}

// A user.txt of the caption and the marker alone stops start-up at the
// greeting, with the caption taken: every later deck's caption keeps it,
// through a deck of either code page.
TEST_F(AppFixture, ACaptionTakenBeforeStartUpStoppedGoesWithEveryDeck) {
    WriteUserTxt({Sj("私の単語帳"), "4104"});
    Run(&app::FileAndFontCommands::FormCreate);
    ASSERT_EQ(boxes.boxes.size(), 1u) << "the list index error";
    const std::string utf8 = dir.Write("utf8.dat", Utf8Deck());
    Load(utf8);
    EXPECT_EQ(Caption(), "私の単語帳 - " + utf8);
    const std::string sjis = dir.Write("sjis.dat", DeckBytes({Sj("単語"), "1", "", Sj("本"), "", ""}));
    Load(sjis);
    EXPECT_EQ(Caption(), Sj("私の単語帳") + " - " + sjis);
}

}  // namespace
}  // namespace test
