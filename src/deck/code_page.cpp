#include "deck/code_page.h"

#include <cstdint>
#include <cstring>

#include "deck/lead_bytes.h"

namespace deck {
namespace {

CodePage programCodePage = CodePage::Cp932;

constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

bool Continuation(unsigned char b, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
    return b >= lo && b <= hi;
}

}  // namespace

std::size_t Utf8CharacterLength(const unsigned char* p, std::size_t left) {
    const unsigned char b = p[0];
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) return left >= 2 && Continuation(p[1]) ? 2 : 1;
    if (b >= 0xE0 && b <= 0xEF) {
        const unsigned char lo = b == 0xE0 ? 0xA0 : 0x80;
        const unsigned char hi = b == 0xED ? 0x9F : 0xBF;
        return left >= 3 && Continuation(p[1], lo, hi) && Continuation(p[2]) ? 3 : 1;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        const unsigned char lo = b == 0xF0 ? 0x90 : 0x80;
        const unsigned char hi = b == 0xF4 ? 0x8F : 0xBF;
        return left >= 4 && Continuation(p[1], lo, hi) && Continuation(p[2]) && Continuation(p[3]) ? 4
                                                                                                     : 1;
    }
    return 1;
}

namespace {

// Checks the UTF-8 of `text`; `beyondAscii` tells whether it held a
// character past ASCII. ASCII goes eight bytes at a time.
bool CheckUtf8(std::string_view text, bool& beyondAscii) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t left = text.size();
    beyondAscii = false;
    while (left > 0) {
        if (left >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if ((word & kHighBits) == 0) {
                p += 8;
                left -= 8;
                continue;
            }
        }
        if (*p < 0x80) {
            ++p;
            --left;
            continue;
        }
        const std::size_t n = Utf8CharacterLength(p, left);
        if (n == 1) return false;
        beyondAscii = true;
        p += n;
        left -= n;
    }
    return true;
}

}  // namespace

CodePage DetectCodePage(std::string_view fileText) {
    if (fileText.starts_with(kUtf8Bom)) return CodePage::Utf8;
    bool beyondAscii = false;
    return CheckUtf8(fileText, beyondAscii) && beyondAscii ? CodePage::Utf8 : CodePage::Cp932;
}

bool IsUtf8(std::string_view text) {
    bool beyondAscii = false;
    return CheckUtf8(text, beyondAscii);
}

char32_t Utf8CodePoint(const unsigned char* p, std::size_t n) {
    switch (n) {
        case 2: return (char32_t(p[0] & 0x1F) << 6) | (p[1] & 0x3F);
        case 3: return (char32_t(p[0] & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        case 4:
            return (char32_t(p[0] & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) |
                   (char32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        default: return p[0];
    }
}

CodePage ProgramCodePage() { return programCodePage; }
void SetProgramCodePage(CodePage cp) { programCodePage = cp; }

std::size_t CharacterLength(const unsigned char* p, std::size_t left, CodePage cp) {
    if (left == 0) return 0;
    if (cp == CodePage::Utf8) return Utf8CharacterLength(p, left);
    return LeadBytesOf(CodePage::Cp932).IsLead(p[0]) && left >= 2 ? 2 : 1;
}

}  // namespace deck
