// Any bytes as a deck file's text: DetectCodePage and IsUtf8 agree with a
// plain byte-by-byte reading of the table of well-formed UTF-8 sequences
// written out below; the UTF-8 codec gives every byte string back whole and
// decodes well-formed text to its characters, ill-formed text to at least
// one raw byte; and the bytes cut into CR LF lines, loaded from a file and
// saved, are the same bytes, with the code page the reference tells.
// (Code page 932's round trip is the codec target's.)
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "deck/code_page.h"
#include "deck/codec.h"
#include "deck/string_list.h"
#include "fuzz_check.h"
#include "input_file.h"

namespace {

// One row of the table: a lead byte range and the range each following
// byte must be in.
struct Sequence {
    unsigned char leadLo, leadHi;
    int length;
    unsigned char secondLo, secondHi;  // the byte after the lead; later ones are 80..BF
};

constexpr Sequence kWellFormed[] = {
    {0x00, 0x7F, 1, 0, 0},       {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF}, {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

// The length of the well-formed sequence at `at`, 0 when none starts there.
std::size_t SequenceAt(std::string_view text, std::size_t at) {
    const auto b = static_cast<unsigned char>(text[at]);
    for (const Sequence& s : kWellFormed) {
        if (b < s.leadLo || b > s.leadHi) continue;
        const auto n = static_cast<std::size_t>(s.length);
        if (at + n > text.size()) return 0;
        for (std::size_t k = 1; k < n; ++k) {
            const auto c = static_cast<unsigned char>(text[at + k]);
            const unsigned char lo = k == 1 ? s.secondLo : 0x80;
            const unsigned char hi = k == 1 ? s.secondHi : 0xBF;
            if (c < lo || c > hi) return 0;
        }
        return n;
    }
    return 0;
}

struct Reading {
    bool wellFormed = true;
    bool beyondAscii = false;
    std::size_t utf16Units = 0;  // of the decoded text, when well-formed
};

Reading Read(std::string_view text) {
    Reading r;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = SequenceAt(text, at);
        if (n == 0) {
            r.wellFormed = false;
            return r;
        }
        if (n > 1) r.beyondAscii = true;
        r.utf16Units += n == 4 ? 2 : 1;
        at += n;
    }
    return r;
}

deck::CodePage ReferenceCodePage(std::string_view text) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") return deck::CodePage::Utf8;
    const Reading r = Read(text);
    return r.wellFormed && r.beyondAscii ? deck::CodePage::Utf8 : deck::CodePage::Cp932;
}

bool HasLoneSurrogate(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // Detection.
    const Reading reading = Read(bytes);
    FUZZ_CHECK(deck::DetectCodePage(bytes) == ReferenceCodePage(bytes));
    FUZZ_CHECK(deck::IsUtf8(bytes) == reading.wellFormed);

    // The UTF-8 codec.
    const std::u16string text = deck::DecodeUtf8(bytes);
    FUZZ_CHECK(deck::EncodeUtf8(text) == bytes);
    if (reading.wellFormed) {
        FUZZ_CHECK(text.size() == reading.utf16Units);
        FUZZ_CHECK(!HasLoneSurrogate(text));
    } else {
        FUZZ_CHECK(HasLoneSurrogate(text));
    }

    // The same bytes as a deck of CR LF lines: its lines are the pieces
    // between the input's CR, LF and NUL bytes, which leaves its code page
    // as it was, since those bytes are ASCII.
    std::string deckText;
    deckText.reserve(bytes.size() + 2);
    for (const char c : bytes) {
        if (c == '\r' || c == '\n' || c == '\0') {
            deckText += "\r\n";
        } else {
            deckText += c;
        }
    }
    deckText += "\r\n";
    const InputFile file(deckText);
    deck::TStringList loaded;
    loaded.LoadFromFile(file.Path());
    FUZZ_CHECK(loaded.FileCodePage() == ReferenceCodePage(deckText));
    FUZZ_CHECK(loaded.FileText() == deckText);
    return 0;
}
