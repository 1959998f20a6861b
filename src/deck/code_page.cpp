#include "deck/code_page.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "deck/lead_bytes.h"

namespace deck {
namespace {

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

// What a byte at the start of a character asks of the bytes after it: the
// character's length (0: no character starts with it) and the range of the
// second byte; every later byte is 0x80..0xBF.
struct LeadRule {
    unsigned char length = 0, lo = 0x80, hi = 0xBF;
};

struct LeadRules {
    LeadRule rule[256];
    constexpr LeadRules() {
        for (int b = 0xC2; b <= 0xDF; ++b) rule[b] = {2, 0x80, 0xBF};
        for (int b = 0xE0; b <= 0xEF; ++b) rule[b] = {3, 0x80, 0xBF};
        rule[0xE0].lo = 0xA0;
        rule[0xED].hi = 0x9F;
        for (int b = 0xF0; b <= 0xF4; ++b) rule[b] = {4, 0x80, 0xBF};
        rule[0xF0].lo = 0x90;
        rule[0xF4].hi = 0x8F;
    }
};

constexpr LeadRules kLeadRules;

// Checks the UTF-8 of `text`; `beyondAscii` tells whether it held a
// character past ASCII. ASCII goes eight bytes at a time, and a word that
// holds a byte past ASCII steps to that byte at once; the character there
// is checked by its lead byte's rule (what Utf8CharacterLength tells, in
// fewer steps).
bool CheckUtf8(std::string_view text, bool& beyondAscii) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t left = text.size();
    beyondAscii = false;
    while (left > 0) {
        if (left >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            const std::uint64_t high = word & kHighBits;
            if (high == 0) {
                p += 8;
                left -= 8;
                continue;
            }
            if constexpr (std::endian::native == std::endian::little) {
                const auto ascii = static_cast<std::size_t>(std::countr_zero(high) / 8);
                p += ascii;
                left -= ascii;
            }
        }
        if (*p < 0x80) {
            ++p;
            --left;
            continue;
        }
        // A run of three-byte characters whose lead byte allows any second
        // byte (most of Japanese text), without the table.
        while (left >= 3 && *p >= 0xE1 && *p <= 0xEF && *p != 0xED && (p[1] & 0xC0) == 0x80 &&
               (p[2] & 0xC0) == 0x80) {
            beyondAscii = true;
            p += 3;
            left -= 3;
        }
        if (left == 0) break;
        if (*p < 0x80) continue;
        const LeadRule rule = kLeadRules.rule[*p];
        const std::size_t n = rule.length;
        if (n == 0 || left < n || p[1] < rule.lo || p[1] > rule.hi) return false;
        if (n >= 3 && (p[2] & 0xC0) != 0x80) return false;
        if (n == 4 && (p[3] & 0xC0) != 0x80) return false;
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

std::size_t CharacterLength(const unsigned char* p, std::size_t left, CodePage cp) {
    if (left == 0) return 0;
    switch (cp) {
        case CodePage::Cp932: return LeadBytesOf(cp).IsLead(p[0]) && left >= 2 ? 2 : 1;
        case CodePage::Utf8: return Utf8CharacterLength(p, left);
    }
    return 1;
}

}  // namespace deck
