// Code page 932 and Unicode, through glibc's iconv ("CP932": the code page
// with its NEC and IBM rows, 0x5C as "\" and 0x7E as "~"). Each thread opens
// its converters once and keeps them; whole strings go through one iconv
// call, and only the places that do not convert are handled byte by byte.
#include "deck/codec.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace deck {
namespace {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
constexpr const char* kUtf16 = "UTF-16BE";
#else
constexpr const char* kUtf16 = "UTF-16LE";
#endif
constexpr const char* kCp932 = "CP932";

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != kNoConverter) ::iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Ok() const { return cd_ != kNoConverter; }

    // Converts from `in` into `out` as far as it can. Returns 0 when all input
    // is done, else the errno that stopped it (EILSEQ, EINVAL or E2BIG).
    int Run(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) const {
        char* src = const_cast<char*>(in);  // iconv's signature; it does not write
        const std::size_t r = ::iconv(cd_, &src, &inLeft, &out, &outLeft);
        in = src;
        if (r != static_cast<std::size_t>(-1)) return 0;
        const int e = errno;
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        return e;
    }

private:
    iconv_t cd_;
};

// Converts the `inLeft` bytes at `in` with `cv` into `out`, whose elements
// are the room first given for the result, and returns `out` cut to what was
// written. Whenever iconv runs out of room (or less than one element is
// left) `out` grows and the conversion goes on where it stopped. At each
// place that does not convert, `unconverted(errno, in, inLeft)` moves `in`
// and `inLeft` past what it stands for and returns the one element written
// in its place.
template <class Text, class Unconverted>
Text ConvertAll(const Converter& cv, const char* in, std::size_t inLeft, Text out, Unconverted unconverted) {
    using Unit = typename Text::value_type;
    const auto start = [&out] { return reinterpret_cast<char*>(out.data()); };
    char* o = start();
    std::size_t outLeft = out.size() * sizeof(Unit);
    while (inLeft > 0) {
        const int e = cv.Run(in, inLeft, o, outLeft);
        if (e == 0) break;
        if (e == E2BIG || outLeft < sizeof(Unit)) {
            const std::size_t used = static_cast<std::size_t>(o - start());
            out.resize(out.size() + inLeft + 2);
            o = start() + used;
            outLeft = out.size() * sizeof(Unit) - used;
            continue;
        }
        const Unit unit = unconverted(e, in, inLeft);
        std::memcpy(o, &unit, sizeof unit);
        o += sizeof unit;
        outLeft -= sizeof unit;
    }
    out.resize(static_cast<std::size_t>(o - start()) / sizeof(Unit));
    return out;
}

struct ThreadConverters {
    Converter decode{kUtf16, kCp932};
    Converter encode{kCp932, kUtf16};
    Converter native{kCp932, "UTF-8"};
};

const ThreadConverters& Converters() {
    thread_local const ThreadConverters converters;
    return converters;
}

bool IsRaw(char16_t c) { return c >= kRawByteBase + 0x80 && c <= kRawByteBase + 0xFF; }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The code point of a surrogate pair.
char32_t FromSurrogates(char16_t high, char16_t low) {
    return 0x10000 + ((char32_t(high) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
}

// Whether code page 932 holds the character of BMP code point `c`, learnt
// from iconv once for each character asked about.
bool Cp932HoldsBmp(char16_t c) {
    enum : unsigned char { kUnknown, kHeld, kNotHeld };
    thread_local std::vector<unsigned char> known(0x10000, kUnknown);
    unsigned char& k = known[c];
    if (k == kUnknown) {
        const std::string bytes = EncodeCp932(std::u16string_view(&c, 1));
        k = bytes != "?" ? kHeld : kNotHeld;
    }
    return k == kHeld;
}

// Without iconv (a system without its conversion modules) ASCII still
// converts and every other byte travels as a raw code point.
std::u16string DecodeWithoutIconv(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (unsigned char b : bytes) out += b < 0x80 ? char16_t(b) : char16_t(kRawByteBase + b);
    return out;
}

std::string EncodeWithoutIconv(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80) out += static_cast<char>(c);
        else if (IsRaw(c)) out += static_cast<char>(c - kRawByteBase);
        else {
            out += '?';
            if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
        }
    }
    return out;
}

std::string NativeWithoutIconv(std::string_view native) {
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(native.data());
    for (std::size_t i = 0; i < native.size();) {
        if (p[i] < 0x80) {
            out += static_cast<char>(p[i++]);
        } else {
            out += '?';
            i += Utf8CharacterLength(p + i, native.size() - i);
        }
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
}

// Calls `f(c, character)` for each character of `bytes` in turn: its code
// point and its bytes. A byte that starts no well-formed UTF-8 character
// comes alone, as its own value (0x80 and up).
template <class F>
void ForEachUtf8Character(std::string_view bytes, F f) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t left = bytes.size();
    while (left > 0) {
        const std::size_t n = Utf8CharacterLength(p, left);
        f(Utf8CodePoint(p, n), std::string_view(reinterpret_cast<const char*>(p), n));
        p += n;
        left -= n;
    }
}

}  // namespace

std::u16string DecodeUtf8(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    ForEachUtf8Character(bytes, [&out](char32_t c, std::string_view character) {
        if (character.size() == 1 && c >= 0x80) {
            out += static_cast<char16_t>(kRawByteBase + c);
        } else {
            AppendUtf16(out, c);
        }
    });
    return out;
}

std::string EncodeUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsRaw(c)) {
            out += static_cast<char>(c - kRawByteBase);
        } else if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            AppendUtf8(out, FromSurrogates(c, text[++i]));
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            out += '?';
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

std::u16string Decode(std::string_view bytes, CodePage cp) {
    switch (cp) {
        case CodePage::Cp932: return DecodeCp932(bytes);
        case CodePage::Utf8: return DecodeUtf8(bytes);
    }
    return DecodeCp932(bytes);
}

std::string Encode(std::u16string_view text, CodePage cp) {
    switch (cp) {
        case CodePage::Cp932: return EncodeCp932(text);
        case CodePage::Utf8: return EncodeUtf8(text);
    }
    return EncodeCp932(text);
}

std::string Transcode(std::string_view bytes, CodePage from, CodePage to) {
    if (from == to) return std::string(bytes);
    return Encode(Decode(bytes, from), to);
}

std::string FromUtf8(std::string_view utf8, CodePage cp) {
    switch (cp) {
        case CodePage::Cp932: return Utf8ToCp932(utf8);
        case CodePage::Utf8: return std::string(utf8);
    }
    return Utf8ToCp932(utf8);
}

namespace {

// Characters a path shows escaped whatever the code page: controls, those
// that turn the direction of what follows or break the line, by which a
// name could pass for another, and "¥", which Japanese fonts draw as they
// draw the backslash that starts an escape.
bool EscapedInPaths(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x00A5 || c == 0x061C || c == 0x200E ||
           c == 0x200F || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// "\" + `kind` + `value` in `digits` upper-case hex digits.
void AppendEscape(std::string& out, char kind, char32_t value, int digits) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += '\\';
    out += kind;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

void AppendCodePointEscape(std::string& out, char32_t c) {
    if (c < 0x10000) AppendEscape(out, 'u', c, 4);
    else AppendEscape(out, 'U', c, 8);
}

// Appends the bytes in `cp` of the character `c` beyond ASCII (`utf8` its
// UTF-8 bytes) when the code page holds it as itself: when they decode to
// `c` again. False, and nothing appended, otherwise.
bool AppendHeld(std::string& out, char32_t c, std::string_view utf8, CodePage cp) {
    switch (cp) {
        case CodePage::Cp932: {
            std::u16string units;
            AppendUtf16(units, c);
            const std::string bytes = EncodeCp932(units);
            if (DecodeCp932(bytes) != units) return false;
            out += bytes;
            return true;
        }
        case CodePage::Utf8:
            out += utf8;
            return true;
    }
    return false;
}

}  // namespace

std::string NativeToText(std::string_view native, CodePage cp) {
    std::string out;
    out.reserve(native.size());
    ForEachUtf8Character(native, [&out, cp](char32_t c, std::string_view character) {
        if (character.size() == 1 && (c >= 0x80 || EscapedInPaths(c))) {
            AppendEscape(out, 'x', c, 2);
        } else if (c == '\\') {
            out += "\\\\";
        } else if (EscapedInPaths(c)) {
            AppendCodePointEscape(out, c);
        } else if (c < 0x80) {
            out += character;
        } else if (!AppendHeld(out, c, character, cp)) {
            AppendCodePointEscape(out, c);
        }
    });
    return out;
}

std::string CharactersCp932CannotHold(std::u16string_view text) {
    std::string out;
    // A card can hold tens of thousands of different characters: each is
    // looked up once, not against every one seen before.
    std::unordered_set<char32_t> seen;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        char32_t ch = c;
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            ch = FromSurrogates(c, text[++i]);
        } else if (c < 0x80 || IsRaw(c) || IsHighSurrogate(c) || IsLowSurrogate(c) || Cp932HoldsBmp(c)) {
            continue;
        }
        if (!seen.insert(ch).second) continue;
        AppendUtf8(out, ch);
    }
    return out;
}

std::string CharactersCannotHold(std::u16string_view text, CodePage cp) {
    switch (cp) {
        case CodePage::Cp932: return CharactersCp932CannotHold(text);
        case CodePage::Utf8: return {};
    }
    return {};
}

bool HoldsEveryCharacter(CodePage cp) {
    switch (cp) {
        case CodePage::Cp932: return false;
        case CodePage::Utf8: return true;
    }
    return false;
}

std::u16string DecodeCp932(std::string_view bytes) {
    const Converter& cv = Converters().decode;
    if (!cv.Ok()) return DecodeWithoutIconv(bytes);
    // Every character of the code page is one UTF-16 unit from one or two
    // bytes, and a raw byte is one unit: the text never outgrows the bytes.
    return ConvertAll(cv, bytes.data(), bytes.size(), std::u16string(bytes.size(), u'\0'),
                      [](int, const char*& in, std::size_t& inLeft) {
                          // EILSEQ or EINVAL: the byte at `in` starts no character here.
                          const auto raw = static_cast<char16_t>(kRawByteBase + static_cast<unsigned char>(*in));
                          ++in;
                          --inLeft;
                          return raw;
                      });
}

std::string EncodeCp932(std::u16string_view text) {
    const Converter& cv = Converters().encode;
    if (!cv.Ok()) return EncodeWithoutIconv(text);
    // At most two bytes for each unit.
    return ConvertAll(cv, reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t),
                      std::string(text.size() * 2, '\0'), [](int, const char*& in, std::size_t& inLeft) {
                          // EILSEQ or EINVAL: a raw byte, or a character the code page
                          // cannot hold (a surrogate pair counts as one), or a stray
                          // surrogate.
                          char16_t c;
                          std::memcpy(&c, in, sizeof c);
                          std::size_t units = 1;
                          char byte = '?';
                          if (IsRaw(c)) {
                              byte = static_cast<char>(c - kRawByteBase);
                          } else if (IsHighSurrogate(c) && inLeft >= 2 * sizeof(char16_t)) {
                              char16_t next;
                              std::memcpy(&next, in + sizeof c, sizeof next);
                              if (IsLowSurrogate(next)) units = 2;
                          }
                          in += units * sizeof(char16_t);
                          inLeft -= units * sizeof(char16_t);
                          return byte;
                      });
}

std::string Utf8ToCp932(std::string_view native) {
    const Converter& cv = Converters().native;
    if (!cv.Ok()) return NativeWithoutIconv(native);
    // A code page 932 character never takes more bytes than its UTF-8 form.
    return ConvertAll(cv, native.data(), native.size(), std::string(native.size(), '\0'),
                      [](int e, const char*& in, std::size_t& inLeft) {
                          // A character the code page cannot hold, or bytes that are no
                          // UTF-8; a sequence cut off at the end is one "?".
                          const std::size_t skip =
                              e == EINVAL ? inLeft
                                          : Utf8CharacterLength(reinterpret_cast<const unsigned char*>(in), inLeft);
                          in += skip;
                          inLeft -= skip;
                          return '?';
                      });
}

}  // namespace deck
