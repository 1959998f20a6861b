#include "ui/detail/pictures.h"

#include <QPixmap>
#include <array>
#include <stdexcept>
#include <utility>

namespace ui {
namespace {

using Rows = std::array<const char*, kPictureSize>;

// The 16 colours of the pictures' palette that they use, by letter.
// '.' is olive, the colour that is not drawn.
QRgb Colour(char c) {
    switch (c) {
        case 'k': return qRgb(0, 0, 0);
        case 'w': return qRgb(255, 255, 255);
        case 'r': return qRgb(255, 0, 0);
        case 'b': return qRgb(0, 0, 255);
        case 'n': return qRgb(0, 0, 128);
        case 'y': return qRgb(255, 255, 0);
        case 's': return qRgb(192, 192, 192);
        case 'g': return qRgb(128, 128, 128);
        case 'G': return qRgb(0, 128, 0);
        case 'm': return qRgb(128, 0, 0);
        default: return qRgb(128, 128, 0);
    }
}

constexpr QRgb kOlive = 0xFF808000;
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kShadow = 0xFF808080;

// An open door under a green exit sign: a white arrow on the sign points
// right, the doorway beyond is dark, and the maroon door with its yellow
// knob stands open towards the viewer.
constexpr Rows kClose = {
    "..GGGGGGGGGGG...",
    "..GGGGGGGwGGG...",
    "..GGwwwwwwwGG...",
    "..GGGGGGGwGGG...",
    "..GGGGGGGGGGG...",
    "................",
    "..kkkkkkkkk.....",
    "..knnnnnnnkm....",
    "..knnnnnnnkmm...",
    "..knnnnnnnkmmm..",
    "..knnnnnnnkmmm..",
    "..knnnnnnnkmym..",
    "..knnnnnnnkmmm..",
    "..knnnnnnnkmmm..",
    "..knnnnnnnkmm...",
    "kkkkkkkkkkkkkkkk",
};

// A white sheet with text lines beside a red arrow that points down into a
// black diskette with a blue label.
constexpr Rows kHozon = {
    "kkkkkkk...rrr...",
    "kwwwwwk...rrr...",
    "kwkkkwk...rrr...",
    "kwwwwwk...rrr...",
    "kwkkkwk.rrrrrrr.",
    "kwwwwwk..rrrrr..",
    "kwkkkwk...rrr...",
    "kkkkkkk....r....",
    "....kkkkkkkkkkkk",
    "....kkbbbbbbbbkk",
    "....kkbwwwwwwbkk",
    "....kkbbbbbbbbkk",
    "....kkkkkkkkkkkk",
    "....kkkssssskkkk",
    "....kkkskkssskkk",
    "....kkkssssskkkk",
};

// A white sheet with text lines and a folded corner, ringed by yellow rays.
constexpr Rows kYomikomi = {
    "y......y......y.",
    ".y.....y.....y..",
    "..y.........y...",
    "....kkkkkk......",
    "....kwwwwkk.....",
    "....kwkkwkwk....",
    "yy..kwwwwkkkk.yy",
    "....kwkkkkkwk...",
    "....kwwwwwwwk...",
    "....kwkkkkkwk...",
    "....kwwwwwwwk...",
    "....kwkkkkkwk...",
    "yy..kwwwwwwwk.yy",
    "....kkkkkkkkk...",
    "..y....y....y...",
    ".y.....y.....y..",
};

// A blue arrow pointing left above a short red bar, with a dashed black line
// down the right edge.
constexpr Rows kSakujo = {
    "..............k.",
    "..............k.",
    ".....b..........",
    "....bb........k.",
    "...bbbbbbbbbb.k.",
    "..bbbbbbbbbbb...",
    "...bbbbbbbbbb.k.",
    "....bb........k.",
    ".....b..........",
    "..............k.",
    "..............k.",
    "................",
    "...rrrrrrr....k.",
    "...rrrrrrr....k.",
    "................",
    "..............k.",
};

constexpr bool EveryRowFull(const Rows& rows) {
    for (const char* row : rows) {
        int n = 0;
        while (row[n] != '\0') ++n;
        if (n != kPictureSize) return false;
    }
    return true;
}
static_assert(EveryRowFull(kClose) && EveryRowFull(kHozon) && EveryRowFull(kYomikomi) &&
              EveryRowFull(kSakujo));

const Rows& RowsOf(Picture which) {
    switch (which) {
        case Picture::Close: return kClose;
        case Picture::Hozon: return kHozon;
        case Picture::Yomikomi: return kYomikomi;
        case Picture::Sakujo: return kSakujo;
        case Picture::None:
            break;
    }
    throw std::logic_error("no drawn picture");
}

// The disabled copy: every drawn pixel that is not white becomes a grey
// shadow with a white highlight one pixel to the lower right.
void DrawEmbossed(QImage& strip) {
    const int x0 = kPictureSize;
    for (int y = 0; y < kPictureSize; ++y) {
        for (int x = 0; x < kPictureSize; ++x) {
            const QRgb c = strip.pixel(x, y);
            if (c == kOlive || c == kWhite) continue;
            if (x + 1 < kPictureSize && y + 1 < kPictureSize) {
                strip.setPixel(x0 + x + 1, y + 1, kWhite);
            }
        }
    }
    for (int y = 0; y < kPictureSize; ++y) {
        for (int x = 0; x < kPictureSize; ++x) {
            const QRgb c = strip.pixel(x, y);
            if (c == kOlive || c == kWhite) continue;
            strip.setPixel(x0 + x, y, kShadow);
        }
    }
}

QImage TransparentHalf(const QImage& strip, int half) {
    QImage part = strip.copy(half * kPictureSize, 0, kPictureSize, kPictureSize)
                      .convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < part.height(); ++y) {
        for (int x = 0; x < part.width(); ++x) {
            if (part.pixel(x, y) == kOlive) part.setPixel(x, y, qRgba(0, 0, 0, 0));
        }
    }
    return part;
}

// The picture for screens of twice the density: each pixel drawn as a
// square of four, so that the pixel art stays as sharp as it was drawn.
QPixmap Doubled(const QImage& picture) {
    QPixmap doubled = QPixmap::fromImage(
        picture.scaled(picture.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    doubled.setDevicePixelRatio(2.0);
    return doubled;
}

}  // namespace

QImage PictureStrip(Picture which) {
    QImage strip(2 * kPictureSize, kPictureSize, QImage::Format_RGB32);
    strip.fill(kOlive);
    const Rows& rows = RowsOf(which);
    for (int y = 0; y < kPictureSize; ++y) {
        for (int x = 0; x < kPictureSize; ++x) {
            strip.setPixel(x, y, Colour(rows[static_cast<std::size_t>(y)][x]));
        }
    }
    DrawEmbossed(strip);
    return strip;
}

QIcon PictureIcon(Picture which) {
    const QImage strip = PictureStrip(which);
    QIcon icon;
    const std::pair<int, QIcon::Mode> halves[] = {{0, QIcon::Normal}, {1, QIcon::Disabled}};
    for (const auto& [half, mode] : halves) {
        const QImage picture = TransparentHalf(strip, half);
        icon.addPixmap(QPixmap::fromImage(picture), mode);
        icon.addPixmap(Doubled(picture), mode);
    }
    return icon;
}

}  // namespace ui
