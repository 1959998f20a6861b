// Filling a box in one step (AppendLines, and SplitToBox, which uses it)
// leaves the same text, displayed lines and bytes as appending the lines one
// at a time, on the real box and on the plain one.
#include <QWidget>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "deck/card_text.h"
#include "study/controls.h"
#include "study/plain_controls.h"
#include "main_window_support.h"
#include "ui/detail/memo_box.h"

namespace test {
namespace {

struct FillCase {
    const char* name;
    std::string before;  // the box's text before the lines are appended
    std::vector<std::string> lines;
};

std::vector<FillCase> FillCases() {
    const std::string wide(300, 'w');          // wraps in the real box
    const std::string kana = "\x83\x41\x83\x43\x83\x45";  // アイウ
    return {
        {"one line into an empty box", "", {"a"}},
        {"several lines", "", {"a", "b", "c"}},
        {"empty lines", "", {"", "", ""}},
        {"empty line first and last", "", {"", "a", ""}},
        {"no lines", "x", {}},
        {"after a final break", "a\r\n", {"b", "c"}},
        {"after text without a final break", "a", {"b", "c"}},
        {"empty line after text without a break", "a", {"", "b"}},
        {"empty lines after text without a break", "a", {"", ""}},
        {"after two lines, the last unbroken", "a\r\nb", {"", "c", ""}},
        {"a line holding breaks", "", {"a\r\nb", "c\rd\ne"}},
        {"a line ending in a break", "a", {"b\r\n", "c"}},
        {"two-byte characters", "", {kana, kana + "|", "x"}},
        {"bytes that do not decode", "", {"\x81", "a\xA0" "b", "\xFD\xFE\xFF", "\x85\x40z"}},
        {"undecodable after text without a break", "\x82", {"\x81\x7F", ""}},
        {"wrapped lines", "", {wide, "", wide + kana + "\xFF" + wide}},
        {"a thousand lines", "", std::vector<std::string>(1000, "line")},
    };
}

std::vector<std::string_view> Views(const std::vector<std::string>& lines) {
    return {lines.begin(), lines.end()};
}

// Text, line count and every displayed line of both boxes agree.
void ExpectSameBox(const study::IBox& oneByOne, const study::IBox& oneStep, const char* name) {
    EXPECT_EQ(oneStep.Text(), oneByOne.Text()) << name;
    ASSERT_EQ(oneStep.LineCount(), oneByOne.LineCount()) << name;
    for (int i = 0; i < oneByOne.LineCount(); ++i) {
        EXPECT_EQ(oneStep.Line(i), oneByOne.Line(i)) << name << ", line " << i;
    }
}

class RealBoxFill : public ::testing::Test {
protected:
    void SetUp() override {
        parent = std::make_unique<QWidget>();
        a = DesignBox(*parent);
        b = DesignBox(*parent, 100);
    }

    std::unique_ptr<QWidget> parent;
    ui::MemoBox* a = nullptr;
    ui::MemoBox* b = nullptr;
};

// Every case into box a line by line and into box b in one step.
void ExpectSameFill(ui::MemoBox* a, ui::MemoBox* b) {
    for (const FillCase& c : FillCases()) {
        ui::BoxControl byLine(a), inOne(b);
        byLine.SetText(c.before);
        inOne.SetText(c.before);
        for (const std::string& line : c.lines) byLine.AppendLine(line);
        inOne.AppendLines(Views(c.lines));
        ExpectSameBox(byLine, inOne, c.name);
        EXPECT_EQ(b->textCursor().position(), a->textCursor().position()) << c.name;
        EXPECT_FALSE(b->document()->isUndoAvailable()) << c.name;
    }
}

TEST_F(RealBoxFill, OneStepGivesWhatLineByLineGivesHidden) { ExpectSameFill(a, b); }

TEST_F(RealBoxFill, OneStepGivesWhatLineByLineGivesShown) {
    parent->show();
    ExpectSameFill(a, b);
}

TEST(PlainBoxFill, OneStepGivesWhatLineByLineGives) {
    for (std::size_t width : {std::size_t{0}, std::size_t{7}}) {
        for (const FillCase& c : FillCases()) {
            study::PlainBox byLine, inOne;
            byLine.SetWrapWidth(width);
            inOne.SetWrapWidth(width);
            byLine.SetText(c.before);
            inOne.SetText(c.before);
            for (const std::string& line : c.lines) byLine.AppendLine(line);
            inOne.AppendLines(Views(c.lines));
            ExpectSameBox(byLine, inOne, c.name);
        }
    }
}

// A field shown by SplitToBox reads as appending its "|" pieces one by one,
// and JoinBox gives the field back.
TEST_F(RealBoxFill, SplitToBoxMatchesLineByLine) {
    struct Case {
        std::string field;
        std::vector<std::string> pieces;
    };
    const std::vector<Case> cases = {
        {"", {""}},
        {"|", {"", ""}},
        {"a||b|", {"a", "", "b", ""}},
        {"\x83|x", {"\x83|x"}},                 // "|" as a trail byte
        {"\x81|\xFF|\xA0", {"\x81|\xFF", "\xA0"}},
    };
    for (const Case& c : cases) {
        ui::BoxControl byLine(a), inOne(b);
        byLine.SetText("");
        inOne.SetText("");
        for (const std::string& piece : c.pieces) byLine.AppendLine(piece);
        deck::SplitToBox(c.field, inOne, deck::LeadBytes::Cp932());
        ExpectSameBox(byLine, inOne, c.field.c_str());
        EXPECT_EQ(deck::JoinBox(inOne), deck::JoinBox(byLine)) << c.field;
    }
}

}  // namespace
}  // namespace test
