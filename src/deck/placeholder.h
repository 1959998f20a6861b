// Filling in the program's message patterns ("ﾌｧｲﾙ %s は開けません").
#pragma once

#include <string>
#include <string_view>

namespace deck {

// `pattern` with `value` in place of its first `placeholder`; unchanged when
// it holds none.
inline std::string ReplaceFirst(std::string pattern, std::string_view placeholder, std::string_view value) {
    const auto at = pattern.find(placeholder);
    if (at != std::string::npos) pattern.replace(at, placeholder.size(), value);
    return pattern;
}

}  // namespace deck
