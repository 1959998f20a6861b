/*
 * Builds a pointing-hand cursor from a character picture and keeps cursors in one static map keyed
 * by number. The picture is checked at compile time, packed into two bit planes by Plane, and the
 * planes are joined by HandPointCursor. Storing a cursor also arranges for the map to be emptied
 * when the application object is destroyed.
 */
#include "ui/detail/hand_cursor.h"

#include <QCoreApplication>
#include <array>
#include <cstddef>
#include <map>
#include <string_view>

namespace ui {
namespace {

// The `HANDPOINT` picture, row by row: '#' black, '.' white, ' ' transparent.
constexpr std::array<std::string_view, kHandPointSize> kHandPointRows = {
    "                                ",
    "      ###                       ",
    "     #...#                      ",
    "     #...#                      ",
    "     #...#                      ",
    "     #...#                      ",
    "     #...#                      ",
    "     #...####                   ",
    "     #...#...####               ",
    "     #...#...#...##             ",
    "     #...#...#...#.##           ",
    "     #...#...#...#...#          ",
    " ### #...#...#...#...#          ",
    "#...##...#...#...#...#          ",
    "#....#...............#          ",
    " #...................#          ",
    " #...................#          ",
    "  #..................#          ",
    "  #..................#          ",
    "   #................#           ",
    "   #................#           ",
    "    #...............#           ",
    "    #..............#            ",
    "     #.............#            ",
    "     #.............#            ",
    "     ###############            ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
    "                                ",
};

// A row left out of the array would be an empty view and fail the size check, so Plane can index
// 32 by 32 without checking bounds.
constexpr bool RowsAreWellFormed() {
    for (std::string_view row : kHandPointRows) {
        if (row.size() != kHandPointSize) return false;
        for (char c : row)
            if (c != '#' && c != '.' && c != ' ') return false;
    }
    return kHandPointRows[kHandPointHotY][kHandPointHotX] == '#';
}
static_assert(RowsAreWellFormed(), "HANDPOINT: 32 rows of 32 pixels, hot spot on the outline");

constexpr int kBytesPerRow = kHandPointSize / 8;

// One plane as packed bits, least significant bit first: bit x % 8 of byte
// x / 8 of a row is pixel x, set where `isSet` holds for the picture's
// character there. QBitmap::fromData reads a set bit as Qt::color1 whatever
// colour table a fresh mono image would have had.
template <class Pred>
QBitmap Plane(Pred isSet) {
    // Must start at zero, since the loop only ever sets bits.
    std::array<uchar, kBytesPerRow * kHandPointSize> bits{};
    for (int y = 0; y < kHandPointSize; ++y) {
        for (int x = 0; x < kHandPointSize; ++x) {
            // The hot spot, x 7 and y 1, is '#': byte 1 * 4 + 7 / 8 = 4 gets bit 7, which is 0x80.
            if (isSet(kHandPointRows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]))
                bits[static_cast<std::size_t>(y * kBytesPerRow + x / 8)] |=
                    static_cast<uchar>(1u << (x % 8));
        }
    }
    return QBitmap::fromData(QSize(kHandPointSize, kHandPointSize), bits.data(),
                             QImage::Format_MonoLSB);
}

std::map<int, QCursor>& Table() {
    static std::map<int, QCursor> table;
    return table;
}

bool clearRegistered = false;

// Cursors hold window-system pixmaps: they go with the application object.
void ClearTable() {
    Table().clear();
    // Qt runs a post routine once, so under a later application object the next Store has to
    // register it again.
    clearRegistered = false;
}

void ClearTableWithApplication() {
    // With no application object yet, the flag stays false and a later Store tries again; once it
    // is set, further calls add no second routine.
    if (!clearRegistered && QCoreApplication::instance() != nullptr) {
        qAddPostRoutine(ClearTable);
        clearRegistered = true;
    }
}

}  // namespace

void CursorTable::Store(int number, const QCursor& cursor) {
    ClearTableWithApplication();
    Table().insert_or_assign(number, cursor);
}

void CursorTable::Remove(int number) { Table().erase(number); }

std::optional<QCursor> CursorTable::Find(int number) {
    const auto it = Table().find(number);
    if (it == Table().end()) return std::nullopt;
    // The caller gets a copy, which stays usable after the entry is replaced, removed or cleared.
    return it->second;
}

QBitmap HandPointBitmap() {
    // White and transparent pixels both come out clear here; only the mask tells them apart.
    return Plane([](char c) { return c == '#'; });
}

QBitmap HandPointMask() {
    return Plane([](char c) { return c != ' '; });
}

QCursor HandPointCursor() {
    // Each '#' is set in both planes, so a pixel set in the bitmap but clear in the mask, whose
    // look depends on the platform, does not occur.
    return QCursor(HandPointBitmap(), HandPointMask(), kHandPointHotX, kHandPointHotY);
}

}  // namespace ui
