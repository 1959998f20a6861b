// The application's cursor table, and the pointing hand the link label
// stores in it.
#pragma once

#include <QBitmap>
#include <QCursor>
#include <optional>

namespace ui {

// The number under which the link label keeps its hand cursor.
inline constexpr int kHandPointCursor = 32761;

// The hand's hot spot: the tip of the raised index finger.
inline constexpr int kHandPointHotX = 7;
inline constexpr int kHandPointHotY = 1;
// The hand's size in pixels (square).
inline constexpr int kHandPointSize = 32;

// The cursors of the application, by number. Storing a number again
// replaces its cursor. The table is emptied when the application object
// goes, so that no cursor outlives the window system.
class CursorTable {
public:
    static void Store(int number, const QCursor& cursor);
    static void Remove(int number);
    // The cursor stored under `number`, if any.
    static std::optional<QCursor> Find(int number);
};

// The two planes of the `HANDPOINT` cursor. In `HandPointBitmap` a set pixel
// (Qt::color1) is black, a clear one white; in `HandPointMask` a set pixel is
// drawn and a clear one is transparent.
QBitmap HandPointBitmap();
QBitmap HandPointMask();

// The `HANDPOINT` cursor: a two-colour pointing hand, black outline and white
// fill, hot spot on the fingertip.
QCursor HandPointCursor();

}  // namespace ui
