// The hand cursor and the application's cursor table.
#include <QBitmap>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include "ui/detail/hand_cursor.h"
#include "ui/detail/url_label.h"

namespace {

enum class Px { Black, White, Clear };

// What the cursor shows at (x, y): where the mask is set (drawn black in its
// image) the cursor is black where the bitmap is set (black in its image)
// and white where it is clear; elsewhere it is transparent.
Px PixelOf(const QBitmap& bitmap, const QBitmap& mask, int x, int y) {
    const QImage b = bitmap.toImage();
    const QImage m = mask.toImage();
    // The mask is asked first, because outside it the bitmap's pixel has no say in what is shown.
    if (m.pixelColor(x, y) != QColor(Qt::black)) return Px::Clear;
    return b.pixelColor(x, y) == QColor(Qt::black) ? Px::Black : Px::White;
}

struct Probe {
    const char* where;
    int x, y;
    Px expected;
};

// A few points stand for the whole picture. Close neighbours pin the outline: in column 7, row 0
// is clear, row 1 black and row 3 white, so a picture shifted by one row fails.
const Probe kProbes[] = {
    {"fingertip outline (the hot spot)", 7, 1, Px::Black},
    {"left outline of the finger", 5, 4, Px::Black},
    {"inside the fingertip", 7, 3, Px::White},
    {"inside the palm", 12, 18, Px::White},
    {"above the fingertip", 7, 0, Px::Clear},
    {"right of the finger", 14, 3, Px::Clear},
    {"below the hand", 12, 30, Px::Clear},
    {"far corner", 31, 31, Px::Clear},
};

// The sizes are asserted first, since the probes read up to (31, 31), the last pixel of a 32 by 32
// image.
void ExpectHand(const QBitmap& bitmap, const QBitmap& mask) {
    ASSERT_EQ(bitmap.size(), QSize(32, 32));
    ASSERT_EQ(mask.size(), QSize(32, 32));
    for (const Probe& p : kProbes) {
        SCOPED_TRACE(p.where);
        EXPECT_EQ(PixelOf(bitmap, mask, p.x, p.y), p.expected);
    }
}

TEST(HandCursor, IsABlackOutlinedWhiteHandOnAClearGround) {
    ExpectHand(ui::HandPointBitmap(), ui::HandPointMask());
}

TEST(HandCursor, KeepsItsColoursAndHotSpotInTheCursor) {
    const QCursor c = ui::HandPointCursor();
    EXPECT_EQ(c.shape(), Qt::BitmapCursor);
    EXPECT_EQ(c.hotSpot(), QPoint(7, 1));
    // The same probes on the finished cursor would catch a bitmap and mask handed over in the
    // wrong order.
    ExpectHand(c.bitmap(), c.mask());
}

TEST(CursorTable, EveryLinkLabelStoresTheHandAgain) {
    // A cross is put in the hand's place first, so finding the hand afterwards shows that making a
    // label stored it again.
    ui::CursorTable::Store(ui::kHandPointCursor, QCursor(Qt::CrossCursor));
    ui::TURLLabel label;
    const std::optional<QCursor> stored = ui::CursorTable::Find(32761);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->shape(), Qt::BitmapCursor);
    EXPECT_EQ(stored->hotSpot(), QPoint(7, 1));

    EXPECT_EQ(label.Cursor(), 32761);
    EXPECT_EQ(label.cursor().shape(), Qt::BitmapCursor);
    ExpectHand(label.cursor().bitmap(), label.cursor().mask());
}

TEST(CursorTable, ANumberWithoutACursorGivesTheDefaultPointer) {
    QWidget window;
    auto* label = new ui::TURLLabel(&window);
    // The table is shared by the whole program, so the number is cleared of anything stored under
    // it earlier.
    ui::CursorTable::Remove(4242);
    label->SetCursor(4242);
    EXPECT_EQ(label->Cursor(), 4242);
    // Without this attribute a widget takes its parent's cursor, and the plain window here has the
    // arrow.
    EXPECT_FALSE(label->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(label->cursor().shape(), Qt::ArrowCursor);

    label->SetCursor(ui::kHandPointCursor);
    EXPECT_TRUE(label->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(label->cursor().shape(), Qt::BitmapCursor);
}

}  // namespace
