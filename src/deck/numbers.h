// Numbers as text, as the deck's header lines and the counters hold them.
#pragma once

#include <string>
#include <string_view>

namespace deck {

// Reads a count: skips leading 0x09-0x0D and 0x20, one optional sign, then
// ASCII digits up to the first other byte, in 32-bit arithmetic that wraps.
// No digits gives 0. Never fails.
int ParseCount(std::string_view text);

// n in decimal, "-" before a negative number, no leading zeros.
std::string IntToStr(int n);

}  // namespace deck
