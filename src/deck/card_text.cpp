#include "deck/card_text.h"

#include <vector>

namespace deck {

void SplitToBox(const std::string& field, ILineBox& box, const LeadBytes& lead) {
    // Walk the field forwards, character by character: a lead byte takes the
    // next byte with it, so a "|" that is a trail byte is never looked at as a
    // separator. This gives the same result as counting the lead bytes before
    // each "|", in one pass.
    const std::string_view text(field);
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        if (b == '|') {
            lines.push_back(text.substr(start, i - start));
            start = ++i;
        } else {
            i += (lead.IsLead(b) && i + 1 < text.size()) ? 2 : 1;
        }
    }
    lines.push_back(text.substr(start));
    box.AppendLines(lines);
}

std::string JoinBox(const ILineBox& box) {
    const int n = box.LineCount();
    if (n <= 0) return std::string();
    std::string field = box.Line(0);
    for (int i = 1; i < n; ++i) {
        field += '|';
        field += box.Line(i);
    }
    return field;
}

}  // namespace deck
