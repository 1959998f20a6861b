// Lossless conversion between the program's text (code-page-932 or UTF-8
// bytes) and Unicode (UTF-16), for the window layer, which speaks Unicode.
#pragma once

#include <string>
#include <string_view>

#include "deck/code_page.h"

namespace deck {

// First code point of the range that carries undecodable bytes: byte b maps
// to kRawByteBase + b (U+DC80..U+DCFF for b >= 0x80; ASCII always decodes).
inline constexpr char16_t kRawByteBase = 0xDC00;

// Decodes code page 932. A byte sequence that does not decode maps byte by
// byte to kRawByteBase + byte, so EncodeCp932(DecodeCp932(b)) == b except
// where two byte forms decode to the same character.
std::u16string DecodeCp932(std::string_view bytes);

// Encodes to code page 932. Raw-byte code points give their byte back; a
// character the code page cannot hold becomes "?".
std::string EncodeCp932(std::u16string_view text);

// UTF-8 text as code page 932. Characters the code page cannot hold become
// "?".
std::string Utf8ToCp932(std::string_view utf8);

// Decodes UTF-8. A byte that starts no well-formed character maps to
// kRawByteBase + byte, so EncodeUtf8(DecodeUtf8(b)) == b for all bytes.
std::u16string DecodeUtf8(std::string_view bytes);

// Encodes to UTF-8. Raw-byte code points give their byte back; a lone
// surrogate (which no character is) becomes "?".
std::string EncodeUtf8(std::u16string_view text);

// Text in code page `cp`, and back, by the rules above.
std::u16string Decode(std::string_view bytes, CodePage cp);
std::string Encode(std::u16string_view text, CodePage cp);

// Text in code page `from` as text in code page `to` (the same bytes when
// they are the same).
std::string Transcode(std::string_view bytes, CodePage from, CodePage to);

// UTF-8 text (a text of the program's own, a path) in code page `cp`: as
// it is in UTF-8, as Utf8ToCp932 makes it in code page 932.
std::string FromUtf8(std::string_view utf8, CodePage cp);

// A path in the file system's encoding (UTF-8, though any bytes may come)
// as text of code page `cp`, for captions and messages: readable, and never
// the same text as another path's. A character shows as itself where the
// code page holds it and gives it back as itself. Everything else is
// escaped: a byte that starts no well-formed UTF-8 character as "\x83", a
// control character as "\x0A" (C1 ones as "\u0085"), a character that
// turns the direction of the text or breaks the line as "\u202E", "¥"
// (Japanese fonts draw "\" as "¥") as "\u00A5", one the code page cannot
// hold, or holds only as another ("〜" comes back as "～"), as "\u00E9" or
// "\U0001F600"; a backslash itself as "\\".
std::string NativeToText(std::string_view native, CodePage cp);

// The characters of `text` that code page 932 cannot hold, each once, in
// the order they first come, as UTF-8 ("café 𠮷" gives "é𠮷"). Raw-byte code
// points are held (they are bytes of the text's own).
std::string CharactersCp932CannotHold(std::u16string_view text);
// The same for code page `cp`: none for UTF-8, which holds every
// character.
std::string CharactersCannotHold(std::u16string_view text, CodePage cp);
// Whether `cp` holds every character, so that CharactersCannotHold finds
// none in any text.
bool HoldsEveryCharacter(CodePage cp);

}  // namespace deck
