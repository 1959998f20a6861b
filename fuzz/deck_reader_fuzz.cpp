// Any bytes as a deck file: the cut lines hold no line-end or NUL byte, and
// writing them and reading them back gives the same lines.
#include <cstddef>
#include <cstdint>
#include <string>

#include "deck/string_list.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto lines = deck::TStringList::SplitFileText(bytes);
    FUZZ_CHECK(lines.size() <= size);
    deck::TStringList list;
    for (const auto& line : lines) {
        FUZZ_CHECK(line.find_first_of(std::string("\r\n\0", 3)) == std::string::npos);
        list.Add(line);
    }
    const std::string saved = list.FileText();
    FUZZ_CHECK(deck::TStringList::SplitFileText(saved) == lines);
    return 0;
}
