// Code page 932 and Unicode. (First version: to be replaced by the lossless
// iconv conversion.)
#include "deck/codec.h"

namespace deck {

std::u16string DecodeCp932(std::string_view bytes) {
    std::u16string out;
    for (unsigned char b : bytes) out += b < 0x80 ? char16_t(b) : char16_t(kRawByteBase + b);
    return out;
}

std::string EncodeCp932(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) out += char(c);
        else if (c >= kRawByteBase + 0x80 && c <= kRawByteBase + 0xFF) out += char(c - kRawByteBase);
        else out += '?';
    }
    return out;
}

std::string NativeToCp932(std::string_view native) { return std::string(native); }

}  // namespace deck
