// Every text of the program, beside the UTF-8 it must be: the build makes
// each layer's texts.h from its UTF-8 table (texts.def) with texts_gen, and
// this table checks both forms it made, escapes and split literals
// included, against the readable text.
#include <gtest/gtest.h>

#include <string>

#include "app/texts.h"
#include "deck/texts.h"
#include "study/texts.h"
#include "ui/texts.h"
#include "support/sjis.h"

namespace {

// Pairs one constant with the same text typed by hand, so a mistake in the generated forms can't
// hide in the expected value.
struct TextCase {
    const char* name;
    deck::ProgramText text;  // as the program holds it
    const char* utf8;        // as a person reads it
};

// The # turns the constant's own spelling into the name, so kEnd becomes {"study::text::kEnd",
// study::text::kEnd, "終了"} and a failure names exactly the constant that was tested.
#define KARTEVA_TEXT(constant, utf8) {#constant, constant, utf8}

// The test walks this table and nothing else, so a new text is checked only once it has a row
// here. Placeholders such as %d and %s stand unfilled, and leading or trailing spaces count, as in
// "第 " and " 問". Adjacent literals, as in kLossQuestion, are joined into one string.
const TextCase kTexts[] = {
    KARTEVA_TEXT(deck::text::kListIndexError, "ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (%d)"),
    KARTEVA_TEXT(deck::text::kFileOpenError, "ﾌｧｲﾙ %s は開けません"),
    KARTEVA_TEXT(deck::text::kFileCreateError, "ﾌｧｲﾙ %s を作成できません"),
    KARTEVA_TEXT(deck::text::kWriteError, "ｽﾄﾘｰﾑへの書き込みｴﾗｰ"),

    KARTEVA_TEXT(study::text::kDefaultFace, "ＭＳ Ｐゴシック"),
    KARTEVA_TEXT(study::text::kNumberPrefix, "第 "),
    KARTEVA_TEXT(study::text::kNumberSuffix, " 問"),
    KARTEVA_TEXT(study::text::kUnlearnedPrefix, "未修 "),
    KARTEVA_TEXT(study::text::kCompletedPrefix, "完了 "),
    KARTEVA_TEXT(study::text::kTotalPrefix, "総数 "),
    KARTEVA_TEXT(study::text::kEnd, "終了"),
    KARTEVA_TEXT(study::text::kMoveQuestion, " を末尾に移動します。"),
    KARTEVA_TEXT(study::text::kMoveCaption, "移動"),
    KARTEVA_TEXT(study::text::kAddQuestion, " を追加します。"),
    KARTEVA_TEXT(study::text::kAddCaption, "追 加"),
    KARTEVA_TEXT(study::text::kChangeQuestion, " を変更します。"),
    KARTEVA_TEXT(study::text::kChangeCaption, "変 更"),
    KARTEVA_TEXT(study::text::kLossQuestion,
                 "次の文字はこの問題ファイル (Shift-JIS) に保存できないため、「?」になります:\r\n%s\r\n\r\n"
                 "このまま続けますか? (「いいえ」で入力に戻ります)"),
    KARTEVA_TEXT(study::text::kLossCaption, "保存できない文字"),
    KARTEVA_TEXT(study::text::kTimerStart, "TimerStart"),
    KARTEVA_TEXT(study::text::kTimerStop, "TimerStop"),
    KARTEVA_TEXT(study::text::kZero, "0"),
    KARTEVA_TEXT(study::text::kOne, "1"),

    KARTEVA_TEXT(app::text::kApplicationTitle, "Karteva"),
    KARTEVA_TEXT(app::text::kCaptionUserTxt, "☆Tavrin "),
    KARTEVA_TEXT(app::text::kCaptionNoUserTxt, "☆Tavrin☆ "),
    KARTEVA_TEXT(app::text::kGreeting, "  Karteva  Ver 1.04"),
    KARTEVA_TEXT(app::text::kPathSeparator, " - "),
    KARTEVA_TEXT(app::text::kRetryCaption, "ok"),
    KARTEVA_TEXT(app::text::kUnknownError, "予期しないエラーが発生しました"),
    KARTEVA_TEXT(app::text::kOutOfMemory, "ﾒﾓﾘが不足しています"),

    KARTEVA_TEXT(ui::text::kNoUserTxt, "「user.txt」 を削除しちゃったね。"),
    KARTEVA_TEXT(ui::text::kMemoTooLarge, "文字列の大きさが ﾒﾓ の制限を越えました"),
};

#undef KARTEVA_TEXT

TEST(Texts, EveryTextHasItsCodePage932AndItsUtf8Form) {
    for (const TextCase& t : kTexts) {
        // The expected bytes are converted from the readable text. The message adds that text,
        // since code page 932 bytes are hard to read in a failure report.
        EXPECT_EQ(std::string(t.text.cp932), test::Sj(t.utf8)) << t.name << ": " << t.utf8;
        // The std::string on the left makes this compare characters, not addresses.
        EXPECT_EQ(std::string(t.text.utf8), t.utf8) << t.name;
    }
}

TEST(Texts, GiveTheFormOfTheCodePageAsked) {
    // A Japanese text is needed here: its two forms differ in bytes, whereas a plain ASCII one
    // such as kZero would pass whichever form In returned.
    const deck::ProgramText& end = study::text::kEnd;
    EXPECT_EQ(end.In(deck::CodePage::Cp932), test::Sj("終了"));
    EXPECT_EQ(end.In(deck::CodePage::Utf8), "終了");
}

}  // namespace
