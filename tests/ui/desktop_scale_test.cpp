// The windows on a screen scaled by two: every control keeps its place and
// size in the window's own (device-independent) pixels, fonts keep their
// pixel sizes and are drawn at the screen's density, and the pictures come
// in doubled versions that are drawn pixel for pixel, not stretched.
#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "keys_support.h"
#include "ui/about_box.h"
#include "ui/main_window.h"
#include "ui/detail/pictures.h"

namespace test {
namespace {

using test::TempFolder;
using test::Script;
using test::Started;

constexpr qreal kScale = 2.0;

struct Place {
    const char* object;
    QRect rect;     // in the parent, in the window's pixels
    bool fitsText;  // a label: at least this large, more when its text needs it
};

// The main window's controls as designed.
const Place kMainWindow[] = {
    {"Panel1", {4, 1, 436, 91}, false},
    {"Memo1", {4, 3, 428, 85}, false},
    {"Panel2", {4, 95, 436, 91}, false},
    {"Memo2", {4, 4, 429, 84}, false},
    {"Panel3", {4, 188, 436, 91}, false},
    {"Memo3", {4, 3, 429, 85}, false},
    {"Label4", {450, 4, 51, 15}, true},
    {"nmon", {451, 25, 28, 15}, true},
    {"kmon", {451, 45, 28, 15}, true},
    {"zmon", {451, 64, 28, 15}, true},
    {"ComboBox1", {454, 95, 65, 20}, false},
    {"BitBtn2", {447, 120, 75, 26}, false},
    {"Button6", {447, 150, 75, 26}, false},
    {"Button1", {447, 180, 75, 26}, false},
    {"Miru", {447, 209, 75, 26}, false},
    {"Button2", {447, 239, 75, 26}, false},
    {"BitBtn1", {4, 281, 80, 30}, false},
    {"Hozon", {86, 281, 80, 30}, false},
    {"Yomikomi", {167, 281, 80, 30}, false},
    {"Button3", {249, 281, 80, 30}, false},
    {"Sakujo", {331, 281, 94, 30}, false},
    {"Susumeru", {427, 281, 94, 30}, false},
    {"Panel4", {4, 315, 518, 21}, false},
};

// The About box's controls as designed; its labels are as large as their
// text (checked below).
const Place kAboutBox[] = {
    {"Panel1", {8, 8, 321, 219}, false},
    {"ProgramIcon", {8, 8, 32, 32}, false},
    {"ProductName", {91, 8, 0, 0}, true},
    {"Version", {115, 24, 0, 0}, true},
    {"Copyright", {56, 39, 0, 0}, true},
    {"URLLabel1", {59, 56, 0, 0}, true},
    {"Memo1", {7, 73, 306, 138}, false},
    {"OKButton", {123, 232, 75, 22}, false},
};

void ExpectPlaces(QWidget& window, const Place* begin, const Place* end) {
    for (const Place* p = begin; p != end; ++p) {
        SCOPED_TRACE(p->object);
        auto* w = window.findChild<QWidget*>(QLatin1String(p->object));
        ASSERT_NE(w, nullptr);
        if (!p->fitsText) {
            EXPECT_EQ(w->geometry(), p->rect);
            continue;
        }
        EXPECT_EQ(w->pos(), p->rect.topLeft());
        EXPECT_GE(w->width(), p->rect.width());
        EXPECT_GE(w->height(), p->rect.height());
    }
}

// The window is drawn at twice its pixels: without it the tests below
// would show nothing.
void ExpectScaled(QWidget& window) {
    ASSERT_TRUE(window.isVisible());
    ASSERT_EQ(window.devicePixelRatio(), kScale) << "QT_SCALE_FACTOR=2 had no effect";
}

class ScaledWindows : public ::testing::Test {
protected:
    void SetUp() override {
        started = std::make_unique<Started>(folder.Path());
        ASSERT_NO_FATAL_FAILURE(ExpectScaled(started->Window()));
    }
    void TearDown() override { started.reset(); }

    QWidget* Control(const char* name) const { return started->Control(name); }

    TempFolder folder;
    Script script;
    std::unique_ptr<Started> started;
};

TEST_F(ScaledWindows, EveryControlKeepsItsPlaceAndSizeInTheWindowsPixels) {
    ui::MainWindow& w = started->Window();
    ExpectPlaces(w, std::begin(kMainWindow), std::end(kMainWindow));
    EXPECT_EQ(w.centralWidget()->size(), QSize(526, 338));
    EXPECT_EQ(w.centralWidget()->y(), w.menuBar()->height());

    ui::TAboutBox& box = started->program->AboutBox();
    w.K7Click();
    ASSERT_NO_FATAL_FAILURE(ExpectScaled(box));
    EXPECT_EQ(box.size(), QSize(335, 257));
    ExpectPlaces(box, std::begin(kAboutBox), std::end(kAboutBox));
    for (const char* label : {"ProductName", "Version", "Copyright", "URLLabel1"}) {
        SCOPED_TRACE(label);
        auto* l = box.findChild<QLabel*>(QLatin1String(label));
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->size(), l->sizeHint()) << "as large as its text";
    }
}

TEST_F(ScaledWindows, FontsKeepTheirPixelSizes) {
    const std::pair<const char*, int> fonts[] = {
        {"Memo1", 21}, {"Memo2", 16}, {"Memo3", 16}, {"Label4", 15}, {"nmon", 15},
        {"Susumeru", 19}, {"Yomikomi", 12}, {"Panel4", 12}, {"ComboBox1", 12},
    };
    for (const auto& [name, pixels] : fonts) {
        SCOPED_TRACE(name);
        EXPECT_EQ(QFontInfo(Control(name)->font()).pixelSize(), pixels);
    }
}

// The colour most pixels of `image` have.
QRgb Background(const QImage& image) {
    std::map<QRgb, int> count;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) ++count[image.pixel(x, y)];
    }
    return std::max_element(count.begin(), count.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// Of the 2 by 2 squares of device pixels that hold any ink, the share whose
// four pixels are not all alike: none when a picture was drawn at half the
// density and stretched pixel by pixel.
double FineDetail(const QImage& image) {
    const QRgb background = Background(image);
    int inked = 0, fine = 0;
    for (int y = 0; y + 1 < image.height(); y += 2) {
        for (int x = 0; x + 1 < image.width(); x += 2) {
            const QRgb a = image.pixel(x, y), b = image.pixel(x + 1, y),
                       c = image.pixel(x, y + 1), d = image.pixel(x + 1, y + 1);
            if (a == background && b == background && c == background && d == background) continue;
            ++inked;
            if (a != b || a != c || a != d) ++fine;
        }
    }
    return inked == 0 ? 0.0 : static_cast<double>(fine) / inked;
}

// The steepest step in brightness between two neighbouring device pixels,
// as a share of the image's whole range of brightness: near 1 for text
// drawn at the screen's density, about half for text drawn at half of it
// and smoothed up.
double Steepness(const QImage& image) {
    int lo = 255, hi = 0, steepest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int v = qGray(image.pixel(x, y));
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            if (x + 1 < image.width()) {
                steepest = std::max(steepest, std::abs(v - qGray(image.pixel(x + 1, y))));
            }
            if (y + 1 < image.height()) {
                steepest = std::max(steepest, std::abs(v - qGray(image.pixel(x, y + 1))));
            }
        }
    }
    return hi > lo ? static_cast<double>(steepest) / (hi - lo) : 0.0;
}

TEST_F(ScaledWindows, TextIsDrawnAtTheScreensDensity) {
    // Controls on a plain background: what is drawn on them is their text.
    for (const char* name : {"Memo1", "Label4", "nmon", "Panel4"}) {
        SCOPED_TRACE(name);
        QWidget* w = Control(name);
        // Inside the frame, if any: the frame's lines are two device pixels
        // wide on purpose.
        auto* frame = qobject_cast<QFrame*>(w);
        const QRect inside = frame != nullptr ? frame->contentsRect() : w->rect();
        const QPixmap shot = w->grab(inside);
        EXPECT_EQ(shot.devicePixelRatio(), kScale);
        ASSERT_EQ(shot.size(), inside.size() * 2);
        const QImage image = shot.toImage();
        EXPECT_GT(FineDetail(image), 0.5) << "the text looks stretched";
        EXPECT_GT(Steepness(image), 0.8) << "the text looks blurred";
    }
}

QImage DoubledPixelByPixel(const QImage& picture) {
    return picture.scaled(picture.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

TEST_F(ScaledWindows, ThePictureButtonsOfferTheirPicturesDoubledPixelByPixel) {
    for (const char* name : {"Hozon", "Yomikomi", "Sakujo"}) {
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            SCOPED_TRACE(std::string(name) + (mode == QIcon::Normal ? " enabled" : " disabled"));
            auto* b = qobject_cast<QAbstractButton*>(Control(name));
            ASSERT_NE(b, nullptr);
            const QPixmap one = b->icon().pixmap(b->iconSize(), 1.0, mode);
            const QPixmap two = b->icon().pixmap(b->iconSize(), kScale, mode);
            ASSERT_EQ(one.size(), QSize(16, 16));
            EXPECT_EQ(two.devicePixelRatio(), kScale);
            ASSERT_EQ(two.size(), QSize(32, 32));
            EXPECT_EQ(two.toImage().convertToFormat(QImage::Format_ARGB32),
                      DoubledPixelByPixel(one.toImage().convertToFormat(QImage::Format_ARGB32)));
        }
    }
}

// Where `picture`'s opaque pixels all appear unchanged in `image`.
std::optional<QPoint> Find(const QImage& image, const QImage& picture) {
    for (int y0 = 0; y0 + picture.height() <= image.height(); ++y0) {
        for (int x0 = 0; x0 + picture.width() <= image.width(); ++x0) {
            bool all = true;
            for (int y = 0; all && y < picture.height(); ++y) {
                for (int x = 0; all && x < picture.width(); ++x) {
                    const QRgb p = picture.pixel(x, y);
                    if (qAlpha(p) == 255 && image.pixel(x0 + x, y0 + y) != p) all = false;
                }
            }
            if (all) return QPoint(x0, y0);
        }
    }
    return std::nullopt;
}

TEST_F(ScaledWindows, ThePictureButtonsDrawTheirDoubledPicturesUnstretched) {
    // Sakujo is disabled at start and draws the grey copy.
    const std::pair<const char*, ui::Picture> buttons[] = {
        {"BitBtn1", ui::Picture::Close},
        {"Hozon", ui::Picture::Hozon},
        {"Yomikomi", ui::Picture::Yomikomi},
        {"Sakujo", ui::Picture::Sakujo},
    };
    for (const auto& [name, picture] : buttons) {
        SCOPED_TRACE(name);
        auto* b = qobject_cast<QAbstractButton*>(Control(name));
        ASSERT_NE(b, nullptr);
        const QIcon::Mode mode = b->isEnabled() ? QIcon::Normal : QIcon::Disabled;
        const QImage expected = DoubledPixelByPixel(
            ui::PictureIcon(picture).pixmap(QSize(16, 16), 1.0, mode).toImage().convertToFormat(
                QImage::Format_ARGB32));
        const QImage shot = b->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_TRUE(Find(shot, expected).has_value()) << "the picture is not drawn as it is";
    }
}

TEST_F(ScaledWindows, TheApplicationIconIsDrawnFromItsFullPicture) {
    const QPixmap window = ui::ApplicationIcon().pixmap(QSize(32, 32), kScale);
    EXPECT_EQ(window.devicePixelRatio(), kScale);
    EXPECT_EQ(window.size(), QSize(64, 64));

    ui::TAboutBox& box = started->program->AboutBox();
    started->Window().K7Click();
    ASSERT_NO_FATAL_FAILURE(ExpectScaled(box));
    auto* icon = box.findChild<QLabel*>(QStringLiteral("ProgramIcon"));
    ASSERT_NE(icon, nullptr);
    // The 32 by 32 picture at 64 by 64 device pixels, made from the icon's
    // full picture (and not from a 32 by 32 copy stretched).
    ASSERT_GE(icon->pixmap().width(), 64);
    ASSERT_GE(icon->pixmap().height(), 64);
    const QImage expected = icon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32).scaled(
        64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage shot = icon->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shot.size(), QSize(64, 64));
    int opaque = 0, same = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            if (qAlpha(expected.pixel(x, y)) != 255) continue;
            ++opaque;
            if (shot.pixel(x, y) == expected.pixel(x, y)) ++same;
        }
    }
    ASSERT_GT(opaque, 1000);
    EXPECT_EQ(same, opaque);
}

}  // namespace
}  // namespace test
