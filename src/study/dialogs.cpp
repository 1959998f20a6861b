/*
 * Words two of the message boxes as Confirm calls, so a class that implements the pure virtual
 * boxes gets them without more code. ConfirmLoss takes its list of characters from NameCharacters.
 */
#include "study/dialogs.h"

#include <cstdio>

#include "deck/code_page.h"

namespace study {

std::string NameCharacters(const std::string& utf8, bool withCharacters) {
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    std::size_t left = utf8.size();
    while (left > 0) {
        // The loop relies on n being from 1 to left: 0 would never end it, and more would wrap the
        // unsigned left.
        const std::size_t n = deck::Utf8CharacterLength(p, left);
        char name[16];
        // Four digits are a minimum: 0xE9 gives "U+00E9", 0x20BB7 keeps its five.
        std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(deck::Utf8CodePoint(p, n)));
        if (!out.empty()) out += withCharacters ? "  " : " ";
        if (withCharacters) {
            out.append(reinterpret_cast<const char*>(p), n);
            out += " (";
            out += name;
            out += ')';
        } else {
            out += name;
        }
        p += n;
        left -= n;
    }
    return out;
}

Answer IMessageBoxes::ConfirmLoss(const std::string& text, const std::string& characters,
                                  const std::string& caption) {
    std::string shown = text;
    const auto at = shown.find("%s");
    // Only the first "%s" is filled in; a text without one is shown unchanged.
    if (at != std::string::npos) shown.replace(at, 2, NameCharacters(characters, /*withCharacters=*/false));
    return Confirm(shown, caption);
}

Answer IMessageBoxes::AskYesNo(const std::string& text, const std::string& caption) {
    return Confirm(text, caption) == Answer::Yes ? Answer::Yes : Answer::No;
}

}  // namespace study
