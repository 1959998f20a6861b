// The two code pages a deck's text can be in, which one a file is in, and
// the one the program's text is in now.
#pragma once

#include <cstddef>
#include <string_view>

namespace deck {

enum class CodePage {
    Cp932,  // Shift-JIS as Windows has it: every deck the program has always read
    Utf8,
};

// The byte-order mark a UTF-8 file may start with.
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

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

// The code page of the program's text: the deck's lines, the program's own
// texts, what a person types into a box, captions and messages. It is the
// loaded deck's: code page 932 from start-up, UTF-8 while a UTF-8 deck is
// loaded. Like a system's code page it is one for the whole program, which
// has one window and one deck; only the GUI thread changes it.
CodePage ProgramCodePage();
void SetProgramCodePage(CodePage cp);

// Sets the program's code page for as long as it lives, then puts back the
// one before (for tests and for work done in another code page).
class ScopedProgramCodePage {
public:
    explicit ScopedProgramCodePage(CodePage cp) : before_(ProgramCodePage()) { SetProgramCodePage(cp); }
    ~ScopedProgramCodePage() { SetProgramCodePage(before_); }
    ScopedProgramCodePage(const ScopedProgramCodePage&) = delete;
    ScopedProgramCodePage& operator=(const ScopedProgramCodePage&) = delete;

private:
    CodePage before_;
};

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
