/*
 * Cuts a text into views at its line breaks in one forward pass.
 */
#include "deck/line_breaks.h"

namespace deck {

std::vector<std::string_view> SplitAtLineBreaks(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        // In "a\r\nb" end is 1 and start becomes 3; start never passes text.size(), so substr
        // cannot throw.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
}

}  // namespace deck
