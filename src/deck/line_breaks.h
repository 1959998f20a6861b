// The lines of a text as a text box holds them.
#pragma once

#include <string_view>
#include <vector>

namespace deck {

// The lines of `text`: CR LF, a lone CR and a lone LF each end one line, and
// what follows the last break is a line too (an empty one after a final
// break; an empty text is one empty line). Unlike TStringList::SplitFileText,
// which reads files, a NUL is a byte like any other and LF CR is two breaks.
// The views point into `text`.
std::vector<std::string_view> SplitAtLineBreaks(std::string_view text);

}  // namespace deck
