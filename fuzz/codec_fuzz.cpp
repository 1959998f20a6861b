// The code-page conversion: decoding never loses a byte. Encoding the decoded
// text gives the same bytes back, except where a character has two byte forms:
// there the other form of that same character stands, at the same place. (So
// the re-encoded bytes need not decode alike once more: a raw lead byte just
// before such a character may pair with its other form. The window keeps the
// original bytes of every line the user has not edited for that reason.)
// Encoding any UTF-16 text never fails.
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
    FUZZ_CHECK(back.size() == bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (back[i] == bytes[i]) continue;
        // Byte i belongs to a two-byte character, starting at i or at i - 1,
        // whose other form decodes to the same one character.
        auto sameCharacter = [&](std::size_t at) {
            if (at + 2 > bytes.size()) return false;
            const std::u16string was = deck::DecodeCp932(bytes.substr(at, 2));
            return was.size() == 1 && was == deck::DecodeCp932(back.substr(at, 2)) &&
                   (was[0] < deck::kRawByteBase + 0x80 || was[0] > deck::kRawByteBase + 0xFF);
        };
        FUZZ_CHECK(sameCharacter(i) || (i > 0 && sameCharacter(i - 1)));
    }

    // The same bytes read as UTF-16 text: any code units, lone surrogates too.
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        units[i / 2] = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    }
    const std::string encoded = deck::EncodeCp932(units);
    FUZZ_CHECK(encoded.size() <= units.size() * 2);
    return 0;
}
