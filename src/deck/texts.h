// Code-page-932 texts of the deck layer. The source stays UTF-8, so the
// bytes are written as escapes; the comment above each shows the text.
#pragma once

namespace deck::text {

// ﾘｽﾄのｲﾝﾃﾞｯｸｽが範囲を超えています (%d)
inline constexpr const char kListIndexError[] =
    "\xD8\xBD\xC4\x82\xCC\xB2\xDD\xC3\xDE\xAF\xB8\xBD\x82\xAA\x94\xCD\x88\xCD\x82\xF0\x92\xB4\x82\xA6\x82\xC4\x82\xA2\x82\xDC\x82\xB7 (%d)";
// ﾌｧｲﾙ %s は開けません
inline constexpr const char kFileOpenError[] =
    "\xCC\xA7\xB2\xD9 %s \x82\xCD\x8A" "J\x82\xAF\x82\xDC\x82\xB9\x82\xF1";
// ﾌｧｲﾙ %s を作成できません
inline constexpr const char kFileCreateError[] =
    "\xCC\xA7\xB2\xD9 %s \x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";
// ｽﾄﾘｰﾑへの書き込みｴﾗｰ
inline constexpr const char kWriteError[] =
    "\xBD\xC4\xD8\xB0\xD1\x82\xD6\x82\xCC\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\xB4\xD7\xB0";

}  // namespace deck::text
