// Code-page-932 texts of start-up, the file commands and the error box. The
// source stays UTF-8, so the bytes are written as escapes; the comment above
// each shows the text.
#pragma once

namespace app::text {

// The application's title: the taskbar entry and the error box's caption.
inline constexpr const char kApplicationTitle[] = "Karteva";

// Window caption when user.txt exists but gives none: "☆Tavrin "
inline constexpr const char kCaptionUserTxt[] = "\x81\x99Tavrin ";
// Window caption when there is no user.txt: "☆Tavrin☆ "
inline constexpr const char kCaptionNoUserTxt[] = "\x81\x99Tavrin\x81\x99 ";
// Box 1 at start-up unless user.txt gives a greeting.
inline constexpr const char kGreeting[] = "  Karteva  Ver 1.04";

// Between the base caption and the deck's path.
inline constexpr const char kPathSeparator[] = " - ";

// Caption of the Retry / Cancel box of a deck that cannot be opened.
inline constexpr const char kRetryCaption[] = "ok";

// The error box's text for something thrown that carries no message:
// 予期しないエラーが発生しました
inline constexpr const char kUnknownError[] =
    "\x97\x5C\x8A\xFA\x82\xB5\x82\xC8\x82\xA2\x83G\x83\x89\x81[\x82\xAA\x94\xAD\x90\xB6\x82\xB5"
    "\x82\xDC\x82\xB5\x82\xBD";

// The error box's text when memory ran out (or a size beyond any memory was
// asked for): ﾒﾓﾘが不足しています
inline constexpr const char kOutOfMemory[] =
    "\xD2\xD3\xD8\x82\xAA\x95\x73\x91\xAB\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7";

}  // namespace app::text
