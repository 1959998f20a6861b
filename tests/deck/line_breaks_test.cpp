#include "deck/line_breaks.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// The lines a text box holds: each of CR LF, CR and LF ends one line, and
// the text after the last break is a line of its own.
TEST(SplitAtLineBreaks, EveryKindOfBreak) {
    struct Case {
        std::string text;
        std::vector<std::string_view> lines;
    };
    const Case cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\r\n", {"a", ""}},
        {"a\r", {"a", ""}},
        {"\r", {"", ""}},
        {"\n\n", {"", "", ""}},
        {std::string("a\0b\nc", 5), {std::string_view("a\0b", 3), "c"}},
        {"\x82\xa0\r\n\x82\xa2", {"\x82\xa0", "\x82\xa2"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(deck::SplitAtLineBreaks(c.text), c.lines) << testing::PrintToString(c.text);
    }
}

}  // namespace
