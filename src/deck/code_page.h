// The two code pages a deck's text can be in, and which one a file is in.
// Each property of a code page (how it decodes and encodes, its lead bytes,
// the length of a character, its byte-order mark, which text of the
// program's own it takes) is told by one `switch` over CodePage, without a
// default: a code page added to the enumeration is named by -Wswitch at
// every place that must learn it.
#pragma once

#include <cstddef>
#include <string_view>

namespace deck {

enum class CodePage {
    Cp932,  // Shift-JIS as Windows has it: every deck the program has always read
    Utf8,
};

// Every code page, in the order of the enumeration.
inline constexpr CodePage kCodePages[] = {CodePage::Cp932, CodePage::Utf8};
inline constexpr std::size_t kCodePageCount = sizeof kCodePages / sizeof kCodePages[0];

// The byte-order mark a UTF-8 file may start with.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The byte-order mark a file in `cp` may start with, which is no part of
// its text; empty where the code page has none.
constexpr std::string_view ByteOrderMark(CodePage cp) {
    switch (cp) {
        case CodePage::Cp932: return {};
        case CodePage::Utf8: return kUtf8Bom;
    }
    return {};
}

// A file's text is UTF-8 when it starts with the byte-order mark, or when
// all its bytes are well-formed UTF-8 with at least one character beyond
// ASCII; every other text is code page 932 (plain ASCII included, which
// both read alike). Real code-page-932 text is almost never well-formed
// UTF-8: its two-byte characters start with bytes that UTF-8 only uses
// inside a character.
CodePage DetectCodePage(std::string_view fileText);

// Whether every byte of `text` belongs to a well-formed UTF-8 character
// (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsUtf8(std::string_view text);

// Number of bytes of the character that starts at `p` (with `left` bytes
// from there on): 2 for a lead byte of code page 932 followed by another
// byte, the length of a well-formed UTF-8 character, and 1 for every other
// byte.
std::size_t CharacterLength(const unsigned char* p, std::size_t left, CodePage cp);
// The same for UTF-8 alone: 1 for a byte that starts no well-formed
// character.
std::size_t Utf8CharacterLength(const unsigned char* p, std::size_t left);
// The code point of the well-formed UTF-8 character of `n` bytes at `p`
// (n from Utf8CharacterLength; for n == 1, the byte).
char32_t Utf8CodePoint(const unsigned char* p, std::size_t n);

}  // namespace deck
