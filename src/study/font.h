// A box's font, as plain values. Heights are character heights in pixels.
#pragma once

#include <cstdint>
#include <string>

#include "study/texts.h"

namespace study {

// Colours as 0xRRGGBB.
namespace color {
inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kMaroon = 0x800000;
inline constexpr std::uint32_t kRed = 0xFF0000;
inline constexpr std::uint32_t kGreen = 0x008000;
inline constexpr std::uint32_t kNavy = 0x000080;
inline constexpr std::uint32_t kOlive = 0x808000;
inline constexpr std::uint32_t kTeal = 0x008080;
inline constexpr std::uint32_t kAqua = 0x00FFFF;
// The system's window-text colour.
inline constexpr std::uint32_t kWindowText = 0x000000;
}  // namespace color

inline constexpr int kCharsetDefault = 1;
inline constexpr int kCharsetShiftJis = 128;

enum class Pitch { Default, Fixed, Variable };

struct FontSpec {
    std::string face;  // code-page-932 text, e.g. "ＭＳ Ｐゴシック"
    int height = 12;   // character height in pixels
    Pitch pitch = Pitch::Default;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::uint32_t color = color::kWindowText;
    int charset = kCharsetShiftJis;

    bool operator==(const FontSpec&) const = default;
};

// "ＭＳ Ｐゴシック", the face of every font of the main window. A face is
// named in code page 932 whatever the deck's code page.
inline constexpr const char* kDefaultFace = text::kDefaultFace.cp932;

// A size in points as a character height in pixels at 96 pixels per inch,
// to the nearest whole pixel.
inline int PointsToPixels(int points) {
    // n * 96 / 72 = n * 4 / 3, rounded half away from zero.
    long long num = static_cast<long long>(points) * 4;
    long long q = num >= 0 ? (num + 1) / 3 : -((-num + 1) / 3);
    return static_cast<int>(q);
}

}  // namespace study
