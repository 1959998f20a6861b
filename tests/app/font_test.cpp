// The three box-font commands and the font dialog's own font.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fixture.h"
#include "support/sjis.h"

namespace test {
namespace {

using test::Sj;
using test::Utf8;

using Command = void (app::FileAndFontCommands::*)();

// A font command and the box (0, 1, 2) it sets.
struct FontCase {
    // A member pointer, so that one test body can run each of the three commands.
    Command command;
    // Counted from 0 to index the box arrays; the printed names add 1, so 0 reads as box 1.
    int box;
};
void PrintTo(const FontCase& c, std::ostream* os) { *os << "box " << c.box + 1; }

// Differs from the dialog's default in face, height, colour, charset and three of the style flags,
// so a command that copies only part of the font fails the comparison.
study::FontSpec Mincho() {
    study::FontSpec f;
    f.face = Sj("ＭＳ 明朝");
    f.height = 32;
    f.pitch = study::Pitch::Fixed;
    f.bold = true;
    f.underline = true;
    f.strikeOut = true;
    f.color = study::color::kRed;
    f.charset = study::kCharsetDefault;
    return f;
}

TEST(DefaultDialogFont, IsTheWindowsFaceAt12PixelsInWindowText) {
    const study::FontSpec f = app::DefaultDialogFont();
    EXPECT_EQ(f.face, study::kDefaultFace);
    EXPECT_EQ(Utf8(f.face), "ＭＳ Ｐゴシック");
    EXPECT_EQ(f.height, 12);
    EXPECT_EQ(f.color, study::color::kWindowText);
    EXPECT_EQ(f.charset, study::kCharsetShiftJis);
    EXPECT_FALSE(f.bold || f.italic || f.underline || f.strikeOut);
}

class FontCommand : public AppFixture,
                    public ::testing::WithParamInterface<FontCase> {
protected:
    // The array is local but holds pointers to the fixture's boxes, so the reference returned
    // stays good after the call.
    study::PlainBox& Box() {
        study::PlainBox* all[] = {&ui.Memo1, &ui.Memo2, &ui.Memo3};
        return *all[GetParam().box];
    }
    // Copies, not references: a list taken before a command can be compared with one taken after
    // it. The order is by box number, with the box under test left out.
    std::vector<study::FontSpec> OtherFonts() {
        std::vector<study::FontSpec> fonts;
        study::PlainBox* all[] = {&ui.Memo1, &ui.Memo2, &ui.Memo3};
        for (int i = 0; i < 3; ++i)
            if (i != GetParam().box) fonts.push_back(all[i]->Font());
        return fonts;
    }
    void Choose() { Run(GetParam().command); }
};

TEST_P(FontCommand, OkGivesTheBoxTheWholeFont) {
    // Has to be taken before the command runs, or a change to another box would go unnoticed.
    const auto others = OtherFonts();
    fontDialog.replies = {Mincho()};
    Choose();

    // Comparing the whole list also proves that the dialog opened just once.
    EXPECT_EQ(fontDialog.offered, std::vector<study::FontSpec>{app::DefaultDialogFont()});
    EXPECT_EQ(Box().Font(), Mincho());
    EXPECT_EQ(OtherFonts(), others);
    // The chosen font is remembered for the next time the dialog opens, besides being given to the
    // box.
    EXPECT_EQ(cmds.DialogFont(), Mincho());
}

TEST_P(FontCommand, CancelChangesNothing) {
    const study::FontSpec before = Box().Font();
    fontDialog.replies = {std::nullopt};
    Choose();
    EXPECT_EQ(Box().Font(), before);
    // A cancelled dialog leaves the remembered font alone too, not just the box.
    EXPECT_EQ(cmds.DialogFont(), app::DefaultDialogFont());
}

// Untouched colour in the dialog is window text: a maroon or navy box turns
// black.
TEST_P(FontCommand, DialogColourReplacesTheBoxColour) {
    study::FontSpec f = app::DefaultDialogFont();
    // The height is changed and the colour is not, as when a user picks only a size.
    f.height = 20;
    fontDialog.replies = {f};
    Choose();
    EXPECT_EQ(Box().Font().color, study::color::kWindowText);
    EXPECT_EQ(Box().Font(), f);
}

INSTANTIATE_TEST_SUITE_P(Boxes, FontCommand,
                         ::testing::Values(FontCase{&app::FileAndFontCommands::K10Click, 0},
                                           FontCase{&app::FileAndFontCommands::K11Click, 1},
                                           FontCase{&app::FileAndFontCommands::K1Click, 2}),
                         [](const auto& info) { return "Box" + std::to_string(info.param.box + 1); });

// The dialog returns window text and the check asks for black, so this also relies on the two
// colours comparing equal.
TEST_F(AppFixture, Box2FontWithoutColourChangeTurnsMaroonToBlack) {
    ASSERT_EQ(ui.Memo2.Font().color, study::color::kMaroon);
    fontDialog.replies = {app::DefaultDialogFont()};
    Run(&app::FileAndFontCommands::K11Click);
    EXPECT_EQ(ui.Memo2.Font().color, study::color::kBlack);
}

// The dialog opens with the font last chosen in any of the three commands,
// not with the box's font; a cancelled dialog leaves it as it was.
TEST_F(AppFixture, DialogStartsFromTheLastChosenFont) {
    study::FontSpec second = Mincho();
    second.color = study::color::kTeal;
    // Three replies for three commands: box 1 takes Mincho, box 2 is cancelled, box 3 takes the
    // teal font.
    fontDialog.replies = {Mincho(), std::nullopt, second};
    Run(&app::FileAndFontCommands::K10Click);
    Run(&app::FileAndFontCommands::K11Click);
    Run(&app::FileAndFontCommands::K1Click);
    fontDialog.replies = {std::nullopt};
    Run(&app::FileAndFontCommands::K10Click);

    // Each entry is the font the dialog opened with. Box 2's Cancel leaves Mincho in place, so it
    // is offered twice; the fourth opening shows box 3's choice, though the command is box 1's.
    EXPECT_EQ(fontDialog.offered,
              (std::vector<study::FontSpec>{app::DefaultDialogFont(), Mincho(), Mincho(), second}));
    EXPECT_EQ(ui.Memo1.Font(), Mincho());
    EXPECT_EQ(ui.Memo2.Font(), study::DesignFontMemo2());
    EXPECT_EQ(ui.Memo3.Font(), second);
}

// Load later sets the sizes of boxes 1 and 2 and box 1's colour, and keeps
// everything else of a chosen font.
TEST_F(AppFixture, LoadKeepsTheRestOfAChosenFont) {
    Run(&app::FileAndFontCommands::FormCreate);
    fontDialog.replies = {Mincho(), Mincho()};
    Run(&app::FileAndFontCommands::K10Click);
    Run(&app::FileAndFontCommands::K11Click);
    Load(dir.Write("d.dat", DeckBytes({"T", "1", "12", "q", "a", "e"})));
    ASSERT_TRUE(boxes.boxes.empty());

    study::FontSpec box1 = Mincho();
    // In pixels: at 96 dots to the inch 12 pt is 12 * 96 / 72 = 16, and box 2's 10 pt is 13.3,
    // held as 13.
    box1.height = 16;
    box1.color = study::color::kBlack;
    EXPECT_EQ(ui.Memo1.Font(), box1);
    study::FontSpec box2 = Mincho();
    box2.height = 13;  // 10 pt
    // Only the height was set, so box 2 still has Mincho's red while box 1 has turned black.
    EXPECT_EQ(ui.Memo2.Font(), box2);
}

}  // namespace
}  // namespace test
