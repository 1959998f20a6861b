// Lossless conversion between code-page-932 bytes and Unicode (UTF-16), for
// the window layer, which speaks Unicode.
#pragma once

#include <string>
#include <string_view>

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

// A path in the file system's encoding (UTF-8) as code-page-932 text, for
// captions and messages, as Utf8ToCp932 makes it.
inline std::string NativeToCp932(std::string_view native) { return Utf8ToCp932(native); }

}  // namespace deck
