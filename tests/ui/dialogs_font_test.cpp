// The font dialog: what it shows for the font it is given, the font it
// gives back (unchanged when untouched), the sixteen colours, and sizes
// without limits.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPushButton>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/commands.h"
#include "keys_support.h"
#include "support/sjis.h"
#include "ui/qt_dialogs.h"

namespace test {
namespace {

using test::Sj;
using ui::QtFontDialog;

// Looks a widget up by type and object name anywhere under the dialog. A miss is recorded as a
// failure that names the widget, and null still goes back to the caller.
template <class T>
T* Part(QDialog* d, const char* name) {
    T* w = d->findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << "no " << name;
    return w;
}

// Clicks the real button rather than calling accept(), so that the dialog's own check of the size
// runs and can keep it open.
void PressOk(QDialog* d) {
    Part<QDialogButtonBox>(d, "buttons")->button(QDialogButtonBox::Ok)->click();
}

// Opens the dialog with `initial`, lets `act` work on it, presses OK (or
// Cancel) and returns what the dialog gave.
std::optional<study::FontSpec> Choose(QtFontDialog& dialog, const study::FontSpec& initial,
                                      const std::function<void(QDialog*)>& act, bool ok = true) {
    // The handler runs inside Execute below, so its references to act and ok are still valid then.
    // Other kinds of QDialog would match the type as well, a message box included, and the object
    // name shows that this is the font dialog.
    WhenModal<QDialog>([&](QDialog* d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("FontDialog1"));
        act(d);
        if (ok) {
            PressOk(d);
        } else {
            Part<QDialogButtonBox>(d, "buttons")->button(QDialogButtonBox::Cancel)->click();
        }
    });
    return dialog.Execute(initial);
}

// Underline, strikeout and charset are not parameters and keep the defaults of FontSpec; a test
// that needs others sets them afterwards.
study::FontSpec FontOf(const std::string& face, int height, bool bold, bool italic,
                     std::uint32_t color, study::Pitch pitch = study::Pitch::Default) {
    study::FontSpec f;
    f.face = face;
    f.height = height;
    f.bold = bold;
    f.italic = italic;
    f.color = color;
    f.pitch = pitch;
    return f;
}

TEST(FontDialog, AFontLeftAsItWasComesBackExactly) {
    study::FontSpec underlined = FontOf(study::kDefaultFace, 16, false, false, study::color::kMaroon);
    underlined.underline = true;
    underlined.strikeOut = true;
    underlined.charset = study::kCharsetDefault;
    const study::FontSpec cases[] = {
        app::DefaultDialogFont(),
        FontOf(study::kDefaultFace, 21, true, false, study::color::kGreen),
        FontOf(study::kDefaultFace, 14, false, true, 0x123456),  // 10.5 pt, not a listed colour
        FontOf("DejaVu Sans Mono", 13, true, true, study::color::kNavy, study::Pitch::Fixed),
        underlined,
    };
    // One dialog takes all the fonts in turn, so each Execute must replace what the last one left:
    // bold from the second case, for example, must not reach the third.
    QtFontDialog dialog;
    for (const study::FontSpec& initial : cases) {
        SCOPED_TRACE(test::Utf8(initial.face) + " " + std::to_string(initial.height));
        const auto chosen = Choose(dialog, initial, [](QDialog*) {});
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(*chosen, initial);
    }
}

TEST(FontDialog, ShowsTheGivenFontInPointsWithItsStyleAndColour) {
    QtFontDialog dialog;
    Choose(dialog, FontOf(study::kDefaultFace, 21, true, true, study::color::kGreen), [](QDialog* d) {
        // The face the program names is drawn with IPAPGothic here.
        EXPECT_EQ(Part<QFontComboBox>(d, "faceBox")->currentText(), QStringLiteral("IPAPGothic"));
        // 21 pixels at 96 per inch are 21 * 72 / 96 = 15.75 points.
        EXPECT_EQ(Part<QComboBox>(d, "sizeBox")->currentText(), QStringLiteral("15.75"));
        EXPECT_EQ(Part<QComboBox>(d, "styleBox")->currentText(), QStringLiteral("太字 斜体"));
        EXPECT_EQ(Part<QComboBox>(d, "colorBox")->currentText(), QStringLiteral("緑"));
        EXPECT_FALSE(Part<QCheckBox>(d, "underlineBox")->isChecked());
    });
    // The same dialog again, now with a plain black font, so a style or colour kept from the first
    // use would show. Its 9 points are 12 pixels * 72 / 96.
    Choose(dialog, app::DefaultDialogFont(), [](QDialog* d) {
        EXPECT_EQ(Part<QComboBox>(d, "sizeBox")->currentText(), QStringLiteral("9"));
        EXPECT_EQ(Part<QComboBox>(d, "styleBox")->currentText(), QStringLiteral("標準"));
        EXPECT_EQ(Part<QComboBox>(d, "colorBox")->currentText(), QStringLiteral("黒"));
    });
}

TEST(FontDialog, OffersTheSixteenStandardColoursInOrder) {
    const std::vector<std::uint32_t> expected{
        0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
        0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    QtFontDialog dialog;
    std::vector<std::uint32_t> offered;
    // Cancels, through the false at the end, as only the list matters. Comparing whole vectors
    // checks the number and order of the colours as well as their values.
    Choose(dialog, app::DefaultDialogFont(), [&](QDialog* d) {
        auto* colors = Part<QComboBox>(d, "colorBox");
        for (int i = 0; i < colors->count(); ++i) {
            offered.push_back(colors->itemData(i).value<std::uint32_t>());
        }
    }, false);
    EXPECT_EQ(offered, expected);
}

TEST(FontDialog, TakesTheStyleEffectsColourAndSizeChosen) {
    QtFontDialog dialog;
    const study::FontSpec initial = app::DefaultDialogFont();
    const auto chosen = Choose(dialog, initial, [](QDialog* d) {
        Part<QComboBox>(d, "styleBox")->setCurrentIndex(2);  // 太字
        Part<QCheckBox>(d, "underlineBox")->setChecked(true);
        Part<QCheckBox>(d, "strikeOutBox")->setChecked(true);
        auto* colors = Part<QComboBox>(d, "colorBox");
        colors->setCurrentIndex(colors->findText(QStringLiteral("赤")));
        Part<QComboBox>(d, "sizeBox")->setEditText(QStringLiteral("20"));
    });
    ASSERT_TRUE(chosen.has_value());
    // Starts from the given font, so the comparison also shows that the fields nobody touched,
    // such as the face, are unchanged.
    study::FontSpec expected = initial;
    expected.bold = true;
    expected.underline = true;
    expected.strikeOut = true;
    expected.color = study::color::kRed;
    // 20 * 96 / 72 = 26.67, rounded to the nearest pixel.
    expected.height = 27;  // 20 pt at 96 pixels per inch
    EXPECT_EQ(*chosen, expected);
}

TEST(FontDialog, TakesAnotherFace) {
    ASSERT_TRUE(QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans Mono")));
    QtFontDialog dialog;
    const auto chosen = Choose(dialog, app::DefaultDialogFont(), [](QDialog* d) {
        Part<QFontComboBox>(d, "faceBox")->setCurrentFont(QFont(QStringLiteral("DejaVu Sans Mono")));
    });
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->face, "DejaVu Sans Mono");
    // The pitch follows the new face, as the handler sets nothing but the face; the height stays
    // at the 12 pixels given.
    EXPECT_EQ(chosen->pitch, study::Pitch::Fixed);
    EXPECT_EQ(chosen->height, 12);
}

// Any size the system's own dialog takes, 1 to 1638 points, in pixels at 96
// pixels per inch.
TEST(FontDialog, TakesEverySizeFromOneTo1638Points) {
    struct Case {
        const char* points;
        int pixels;
    };
    // Pixels are points * 96 / 72, rounded to the nearest: 7 gives 9.33 and so 9, 9.7 gives 12.93
    // and so 13, and 1638 gives exactly 2184.
    const Case cases[] = {{"1", 1},      {"7", 9},      {"100", 133},  {"1638", 2184},
                          {"10.5", 14},  {"15.75", 21}, {"9.7", 13}};
    QtFontDialog dialog;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        const auto chosen = Choose(dialog, app::DefaultDialogFont(), [&](QDialog* d) {
            Part<QComboBox>(d, "sizeBox")->setEditText(QLatin1String(c.points));
        });
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(chosen->height, c.pixels);
    }
}

// OK with a size out of range, or none, says so and keeps the dialog open.
TEST(FontDialog, RefusesASizeItCannotTake) {
    QtFontDialog dialog;
    // No size, one below the range, one above it and one that is not a number.
    for (const char* text : {"", "0.5", "2000", "abc"}) {
        SCOPED_TRACE(text);
        bool told = false;
        bool stillOpen = false;
        // Choose presses OK once, but this needs two: the first is refused, and the second, with a
        // size that fits, closes the dialog so that Execute can return.
        WhenModal<QDialog>([&](QDialog* d) {
            Part<QComboBox>(d, "sizeBox")->setEditText(QLatin1String(text));
            // Set up before OK is pressed, because the warning holds PressOk until it is closed.
            WhenModal<QMessageBox>([&](QMessageBox* box) {
                told = box->text().contains(QStringLiteral("1638"));
                box->accept();
            });
            PressOk(d);
            stillOpen = d->isVisible();
            Part<QComboBox>(d, "sizeBox")->setEditText(QStringLiteral("12"));
            PressOk(d);
        });
        const auto chosen = dialog.Execute(app::DefaultDialogFont());
        EXPECT_TRUE(told);
        EXPECT_TRUE(stillOpen);
        ASSERT_TRUE(chosen.has_value());
        // 12 points * 96 / 72 = 16 pixels, so the corrected size is taken, not the refused text.
        EXPECT_EQ(chosen->height, 16);
    }
}

TEST(FontDialog, CancelGivesNothingWhateverWasChanged) {
    QtFontDialog dialog;
    const auto chosen = Choose(dialog, app::DefaultDialogFont(), [](QDialog* d) {
        Part<QComboBox>(d, "styleBox")->setCurrentIndex(3);
    }, false);
    EXPECT_EQ(chosen, std::nullopt);
}

}  // namespace
}  // namespace test
