// A text of the program's own, held in every code page a deck can be in,
// so that it goes with whatever deck is loaded: its user says which one.
#pragma once

#include <string_view>

#include "deck/code_page.h"

namespace deck {

struct ProgramText {
    const char* cp932;
    const char* utf8;

    // The text in code page `cp`.
    constexpr std::string_view In(CodePage cp) const {
        switch (cp) {
            case CodePage::Cp932: return cp932;
            case CodePage::Utf8: return utf8;
        }
        return cp932;
    }
};

}  // namespace deck
