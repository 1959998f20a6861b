// Any bytes as a deck file: the cut lines hold no line-end or NUL byte,
// loading the bytes from a file gives the same lines, and writing them and
// reading them back gives the same lines; the loaded list saves the bytes
// the same lines added one by one save.
#include <cstddef>
#include <cstdint>
#include <string>

#include "deck/string_list.h"
#include "fuzz_check.h"
#include "input_file.h"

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

    const InputFile file(bytes);
    deck::TStringList loaded;
    loaded.LoadFromFile(file.Path());
    FUZZ_CHECK(loaded == list);
    FUZZ_CHECK(loaded.FileText() == saved);
    return 0;
}
