// The code-page conversion: decoding never loses a byte (encoding the decoded
// text gives back bytes that decode to the same text, and every byte that did
// not decode survives as itself), and encoding any UTF-16 text never fails.
#include <cstddef>
#include <cstdint>
#include <string>

#include "deck/codec.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::u16string text = deck::DecodeCp932(bytes);
    FUZZ_CHECK(text.size() <= bytes.size());
    const std::string back = deck::EncodeCp932(text);
    FUZZ_CHECK(deck::DecodeCp932(back) == text);
    // Only characters with two byte forms may change their bytes, and each
    // keeps its length; so the length of the whole stays.
    FUZZ_CHECK(back.size() == bytes.size());

    // The same bytes read as UTF-16 text: any code units, lone surrogates too.
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        units[i / 2] = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    }
    const std::string encoded = deck::EncodeCp932(units);
    FUZZ_CHECK(encoded.size() <= units.size() * 2);
    return 0;
}
