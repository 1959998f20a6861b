// Any field, with and without lead bytes: split then join gives the field
// back, and no box line holds a separator of its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "deck/card_text.h"
#include "fuzz_check.h"

namespace {

class VectorBox final : public deck::ILineBox {
public:
    void AppendLine(const std::string& line) override { lines.push_back(line); }
    int LineCount() const override { return static_cast<int>(lines.size()); }
    std::string Line(int i) const override {
        return i >= 0 && i < LineCount() ? lines[static_cast<std::size_t>(i)] : std::string();
    }
    std::vector<std::string> lines;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the code page: odd bytes mean two-byte support.
    const deck::LeadBytes lead = (data[0] & 1) ? deck::LeadBytes::Cp932() : deck::LeadBytes();
    const std::string field(reinterpret_cast<const char*>(data + 1), size - 1);

    VectorBox box;
    deck::SplitToBox(field, box, lead);
    FUZZ_CHECK(!box.lines.empty());
    FUZZ_CHECK(deck::JoinBox(box) == field);
    for (const auto& line : box.lines) {
        VectorBox again;
        deck::SplitToBox(line, again, lead);
        FUZZ_CHECK(again.lines.size() == 1 && again.lines[0] == line);
    }
    return 0;
}
