// A text of the program's own, held in both code pages the program speaks,
// so that it goes with whatever deck is loaded.
#pragma once

#include <string>
#include <string_view>

#include "deck/code_page.h"

namespace deck {

struct ProgramText {
    const char* cp932;
    const char* utf8;

    std::string_view In(CodePage cp) const { return cp == CodePage::Utf8 ? utf8 : cp932; }
    // The text in the program's code page.
    operator std::string() const { return std::string(In(ProgramCodePage())); }
    operator std::string_view() const { return In(ProgramCodePage()); }
};

inline bool operator==(const ProgramText& a, std::string_view b) { return a.In(ProgramCodePage()) == b; }
inline std::string operator+(const ProgramText& a, const std::string& b) { return std::string(a) + b; }
inline std::string operator+(std::string a, const ProgramText& b) { return a += b.In(ProgramCodePage()); }

}  // namespace deck
