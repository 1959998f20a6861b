#include "study/design_text.h"

#include "deck/codec.h"

namespace study {

void SetDesignText(IBox& box, std::string_view utf8) {
    if (!utf8.ends_with('\n')) {
        box.SetText(deck::FromUtf8(utf8));
        return;
    }
    while (!utf8.empty()) {
        const auto br = utf8.find('\n');
        box.AppendLine(deck::FromUtf8(utf8.substr(0, br)));
        utf8.remove_prefix(br + 1);
    }
}

}  // namespace study
