/*
 * Marks lead bytes in a 256-entry table per code page and finds character starts by looking
 * backwards through it.
 */
#include "deck/lead_bytes.h"

namespace deck {

LeadBytes LeadBytes::Cp932() {
    LeadBytes lead;
    for (int b = 0x81; b <= 0x9F; ++b) lead.table_[static_cast<std::size_t>(b)] = true;
    for (int b = 0xE0; b <= 0xFC; ++b) lead.table_[static_cast<std::size_t>(b)] = true;
    return lead;
}

bool LeadBytes::StartsCharacter(const char* s, std::size_t pos) const {
    std::size_t leads = 0;
    while (pos > leads && IsLead(static_cast<unsigned char>(s[pos - leads - 1]))) ++leads;
    // The byte before the run ends a character, so the leads pair up: after 0x81 0x81 a new one
    // starts.
    return leads % 2 == 0;
}

const LeadBytes& LeadBytesOf(CodePage cp) {
    static const LeadBytes cp932 = LeadBytes::Cp932();
    static const LeadBytes none;
    switch (cp) {
        case CodePage::Cp932: return cp932;
        case CodePage::Utf8: return none;
    }
    return none;
}

}  // namespace deck
