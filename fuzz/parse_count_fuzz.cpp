// ParseCount against a reference computed in 64-bit arithmetic and reduced
// to 32 bits at the end.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "deck/numbers.h"
#include "fuzz_check.h"

namespace {

std::int32_t Reference(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= 9 && s[i] <= 13))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::uint64_t value = 0;  // kept modulo 2^32 at every step
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        value = (value * 10 + static_cast<std::uint64_t>(s[i] - '0')) & 0xFFFFFFFFull;
    }
    if (negative) value = (0x100000000ull - value) & 0xFFFFFFFFull;
    const std::int64_t wide = value >= 0x80000000ull ? static_cast<std::int64_t>(value) - 0x100000000ll
                                                      : static_cast<std::int64_t>(value);
    return static_cast<std::int32_t>(wide);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int got = deck::ParseCount(text);
    FUZZ_CHECK(got == Reference(text));
    // The text of a number reads back as that number.
    FUZZ_CHECK(deck::ParseCount(deck::IntToStr(got)) == got);
    return 0;
}
