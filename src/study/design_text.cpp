/*
 * Fills a box from UTF-8 design text, converting it to the code page whole or one line at a time.
 */
#include "study/design_text.h"

#include "deck/codec.h"

namespace study {

void SetDesignText(IBox& box, std::string_view utf8, deck::CodePage cp) {
    if (!utf8.ends_with('\n')) {
        box.SetText(deck::FromUtf8(utf8, cp));
        return;
    }
    // The text still ends in a line break on each round, so find always succeeds; "a\n\nb\n"
    // appends "a", an empty line and "b".
    while (!utf8.empty()) {
        const auto br = utf8.find('\n');
        box.AppendLine(deck::FromUtf8(utf8.substr(0, br), cp));
        utf8.remove_prefix(br + 1);
    }
}

}  // namespace study
