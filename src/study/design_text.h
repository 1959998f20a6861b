// A box's text as the design gives it, for both forms of the window.
#pragma once

#include <string_view>

#include "deck/code_page.h"
#include "study/controls.h"

namespace study {

// Puts the design's UTF-8 text for a box into `box`, in code page `cp`: one
// line appended after another where the text ends in a line break, else the
// text as it is.
void SetDesignText(IBox& box, std::string_view utf8, deck::CodePage cp);

}  // namespace study
