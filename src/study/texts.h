// Code-page-932 texts of the study commands and of the window's design. The
// source stays UTF-8, so the bytes are written as escapes; the comment above
// each shows the text.
#pragma once

namespace study::text {

// "第 "
inline constexpr const char kNumberPrefix[] = "\x91\xE6 ";
// " 問"
inline constexpr const char kNumberSuffix[] = " \x96\xE2";
// "未修 "
inline constexpr const char kUnlearnedPrefix[] = "\x96\xA2\x8F" "C ";
// "完了 "
inline constexpr const char kCompletedPrefix[] = "\x8A\xAE\x97\xB9 ";
// "総数 "
inline constexpr const char kTotalPrefix[] = "\x91\x8D\x90\x94 ";
// "終了"
inline constexpr const char kEnd[] = "\x8FI\x97\xB9";
// " を末尾に移動します。"
inline constexpr const char kMoveQuestion[] = " \x82\xF0\x96\x96\x94\xF6\x82\xC9\x88\xDA\x93\xAE\x82\xB5\x82\xDC\x82\xB7\x81" "B";
// "移動"
inline constexpr const char kMoveCaption[] = "\x88\xDA\x93\xAE";
// " を追加します。"
inline constexpr const char kAddQuestion[] = " \x82\xF0\x92\xC7\x89\xC1\x82\xB5\x82\xDC\x82\xB7\x81" "B";
// "追 加"
inline constexpr const char kAddCaption[] = "\x92\xC7 \x89\xC1";
// " を変更します。"
inline constexpr const char kChangeQuestion[] = " \x82\xF0\x95\xCF\x8DX\x82\xB5\x82\xDC\x82\xB7\x81" "B";
// "変 更"
inline constexpr const char kChangeCaption[] = "\x95\xCF \x8DX";
// "TimerStart"
inline constexpr const char kTimerStart[] = "TimerStart";
// "TimerStop"
inline constexpr const char kTimerStop[] = "TimerStop";
// "0"
inline constexpr const char kZero[] = "0";
// "1"
inline constexpr const char kOne[] = "1";

}  // namespace study::text
