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

using deck::CodePage;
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
    EXPECT_EQ(app::ErrorBoxText(c.message, CodePage::Cp932), expected) << Utf8(c.message);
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
    const std::string message = deck::EListError(2).Message(CodePage::Cp932);
    EXPECT_EQ(app::ErrorBoxText(message, CodePage::Cp932), message);
}

// UTF-8 has no lead bytes: a "." after any byte stands on its own, and a
// character of several bytes is greater than ".".
TEST(ErrorBoxText, InUtf8EveryDotStandsOnItsOwn) {
    EXPECT_EQ(app::ErrorBoxText("abc\x82.", CodePage::Utf8), "abc\x82.");
    EXPECT_EQ(app::ErrorBoxText("ファイル は開けません", CodePage::Utf8), "ファイル は開けません.");
    const std::string message = deck::EListError(2).Message(CodePage::Utf8);
    EXPECT_EQ(message, "ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (2)");
    EXPECT_EQ(app::ErrorBoxText(message, CodePage::Utf8), message);
}

TEST(ErrorBoxText, FileErrorsGetAFullStop) {
    EXPECT_EQ(app::ErrorBoxText(deck::EFOpenError("user.txt").Message(CodePage::Cp932), CodePage::Cp932),
              Sj("ﾌｧｲﾙ user.txt は開けません."));
    EXPECT_EQ(app::ErrorBoxText(deck::EFCreateError("/x/a.dat").Message(CodePage::Cp932), CodePage::Cp932),
              Sj("ﾌｧｲﾙ /x/a.dat を作成できません."));
    EXPECT_EQ(app::ErrorBoxText(deck::EWriteError().Message(CodePage::Cp932), CodePage::Cp932),
              Sj("ｽﾄﾘｰﾑへの書き込みｴﾗｰ."));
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
    const CodePage cp = CodePage::Cp932;
    EXPECT_EQ(app::MessageOf(Thrown(deck::EListError(5)), cp), Sj("ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (5)"));
    EXPECT_EQ(app::MessageOf(Thrown(std::runtime_error("broken")), cp), "broken");
    EXPECT_EQ(app::MessageOf(Thrown(std::bad_alloc()), cp), app::text::kOutOfMemory.In(cp));
    EXPECT_EQ(app::MessageOf(Thrown(42), cp), app::text::kUnknownError.In(cp));
    EXPECT_EQ(app::MessageOf(nullptr, cp), app::text::kUnknownError.In(cp));
    EXPECT_EQ(Utf8(std::string(app::text::kUnknownError.In(cp))), "予期しないエラーが発生しました");
}

// The message in the code page asked for, a path shown as that code page
// shows it.
TEST(MessageOf, GivesTheMessageInTheCodePageAsked) {
    EXPECT_EQ(app::MessageOf(Thrown(deck::EFOpenError("/d/café.dat")), CodePage::Utf8), "ﾌｧｲﾙ /d/café.dat は開けません");
    EXPECT_EQ(app::MessageOf(Thrown(deck::EFOpenError("/d/café.dat")), CodePage::Cp932),
              Sj("ﾌｧｲﾙ /d/caf") + "\\u00E9" + Sj(".dat は開けません"));
    EXPECT_EQ(app::MessageOf(Thrown(std::bad_alloc()), CodePage::Utf8), "ﾒﾓﾘが不足しています");
    EXPECT_EQ(app::MessageOf(Thrown(deck::EError("bytes as made")), CodePage::Utf8), "bytes as made");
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

// The error box speaks the code page the boxes are bound to when the error
// comes, which the handler may have changed (a Load).
TEST(Guarded, ShowsTheErrorInTheCodePageTheBoxesAreBoundToThen) {
    test::ScriptedMessages boxes;
    deck::CodePage cp = CodePage::Cp932;
    boxes.BindCodePage(&cp);
    app::Guarded(boxes, [&] {
        cp = CodePage::Utf8;
        throw deck::EWriteError();
    });
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "ｽﾄﾘｰﾑへの書き込みｴﾗｰ.");
    boxes.BindCodePage(nullptr);
    app::Guarded(boxes, [] { throw deck::EWriteError(); });
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, Sj("ｽﾄﾘｰﾑへの書き込みｴﾗｰ.")) << "code page 932 while unbound";
}

}  // namespace
