#include "app/error_box.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <ostream>
#include <string>

#include "app/texts.h"
#include "deck/errors.h"
#include "scripted.h"
#include "support/sjis.h"

namespace {

using test::Sj;
using test::Utf8;

struct FullStopCase {
    const char* name;
    std::string message;
    bool getsFullStop;
};
void PrintTo(const FullStopCase& c, std::ostream* os) { *os << c.name; }

class ErrorBoxTextTest : public ::testing::TestWithParam<FullStopCase> {};

TEST_P(ErrorBoxTextTest, AppendsAFullStopAfterALastCharacterGreaterThanDot) {
    const FullStopCase& c = GetParam();
    const std::string expected = c.getsFullStop ? c.message + "." : c.message;
    EXPECT_EQ(app::ErrorBoxText(c.message), expected) << Utf8(c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ErrorBoxTextTest,
    ::testing::Values(
        FullStopCase{"Japanese", Sj("ファイル は開けません"), true},
        FullStopCase{"HalfWidthKatakana", Sj("ｽﾄﾘｰﾑへの書き込みｴﾗｰ"), true},
        FullStopCase{"Letter", "Out of memory", true},
        FullStopCase{"Digit", "index 7", true},
        FullStopCase{"Slash", "a/", true},  // 0x2F, just above "."
        FullStopCase{"ClosingBracket", "index (7)", false},
        FullStopCase{"Dash", "a-", false},  // 0x2D, just below "."
        FullStopCase{"FullStop", "Done.", false},
        FullStopCase{"Space", "trailing ", false},
        FullStopCase{"Empty", "", false},
        // A "." that is the trail byte of a two-byte character is not a full
        // stop of its own: the character (0x82 0x2E) is greater than ".".
        FullStopCase{"DotAsTrailByte", "abc\x82.", true},
        // Two lead-range bytes before it form a character, so this "." stands
        // on its own.
        FullStopCase{"DotAfterWholeCharacter", "abc\x82\x82.", false},
        FullStopCase{"DotOnlyAfterLeadByte", "\x82.", true}),
    [](const ::testing::TestParamInfo<FullStopCase>& info) { return std::string(info.param.name); });

TEST(ErrorBoxText, ListIndexErrorEndsInABracketAndGetsNoFullStop) {
    const std::string message = deck::EListError(2).Message();
    EXPECT_EQ(app::ErrorBoxText(message), message);
}

TEST(ErrorBoxText, FileErrorsGetAFullStop) {
    EXPECT_EQ(app::ErrorBoxText(deck::EFOpenError("user.txt").Message()),
              Sj("ﾌｧｲﾙ user.txt は開けません."));
    EXPECT_EQ(app::ErrorBoxText(deck::EFCreateError("/x/a.dat").Message()),
              Sj("ﾌｧｲﾙ /x/a.dat を作成できません."));
    EXPECT_EQ(app::ErrorBoxText(deck::EWriteError().Message()), Sj("ｽﾄﾘｰﾑへの書き込みｴﾗｰ."));
}

template <class E>
std::exception_ptr Thrown(E e) {
    try {
        throw e;
    } catch (...) {
        return std::current_exception();
    }
}

TEST(MessageOf, GivesTheMessageOfWhateverWasThrown) {
    EXPECT_EQ(app::MessageOf(Thrown(deck::EListError(5))), Sj("ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (5)"));
    EXPECT_EQ(app::MessageOf(Thrown(std::runtime_error("broken"))), "broken");
    EXPECT_EQ(app::MessageOf(Thrown(std::bad_alloc())), app::text::kOutOfMemory);
    EXPECT_EQ(app::MessageOf(Thrown(42)), app::text::kUnknownError);
    EXPECT_EQ(app::MessageOf(nullptr), app::text::kUnknownError);
    EXPECT_EQ(Utf8(app::text::kUnknownError), "予期しないエラーが発生しました");
}

TEST(Guarded, ShowsTheEscapedErrorWithItsFullStopAndGoesOn) {
    test::ScriptedMessages boxes;
    bool after = false;
    app::Guarded(boxes, [] { throw deck::EFOpenError("user.txt"); });
    app::Guarded(boxes, [&] { after = true; });
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, test::BoxCall::Error);
    EXPECT_EQ(boxes.boxes[0].text, Sj("ﾌｧｲﾙ user.txt は開けません."));
    EXPECT_TRUE(after);
}

}  // namespace
