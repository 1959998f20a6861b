// Lead bytes of the code page: a byte in these ranges starts a two-byte
// character.
#pragma once

#include <array>
#include <cstdint>

#include "deck/code_page.h"

namespace deck {

class LeadBytes {
public:
    // No two-byte support: no byte is a lead byte.
    LeadBytes() = default;
    // Code page 932: 0x81-0x9F and 0xE0-0xFC.
    static LeadBytes Cp932();

    bool IsLead(unsigned char b) const { return table_[b]; }
    // True when the byte at `pos` of `s` is a character of its own or the
    // first byte of a two-byte one, judged by counting the lead bytes directly
    // before it (an odd count makes it a trail byte).
    bool StartsCharacter(const char* s, std::size_t pos) const;

private:
    std::array<bool, 256> table_{};
};

// The lead bytes of a code page: code page 932's, and none for UTF-8, in
// which no byte of a character beyond ASCII is an ASCII byte, so every "|"
// stands for itself.
const LeadBytes& LeadBytesOf(CodePage cp);

}  // namespace deck
