// The link label: its colours under the pointer and the buttons, and what it
// hands to the desktop.
#include <QApplication>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QEvent>
#include <QMetaProperty>
#include <QTest>
#include <QWidget>
#include <vector>

#include <gtest/gtest.h>

#include "about_support.h"
#include "ui/detail/hand_cursor.h"
#include "ui/detail/url_label.h"

namespace {

using test::ParkingPlace;
using test::PointerTo;
using test::RecordingOpener;

const QColor kMaroon(128, 0, 0);
const QColor kAqua(0, 255, 255);
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

const char kAddress[] = "https://karteva.example/";

// A label as the About box has it (maroon, Executable on) in a shown window,
// the pointer away from every window.
class LinkLabel : public ::testing::Test {
protected:
    // The pointer is parked before the window appears, so that no real enter event colours the
    // label beforehand. The label belongs to the host, which deletes it.
    void SetUp() override {
        PointerTo(ParkingPlace());
        host.setGeometry(100, 100, 320, 120);
        label = new ui::TURLLabel(&host);
        label->setText(QString::fromLatin1(kAddress));
        label->setGeometry(20, 30, 150, 14);
        label->SetFontColor(kMaroon);
        label->SetExecutable(true);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    void TearDown() override { PointerTo(ParkingPlace()); }

    // The window system's notices, as the label gets them.
    void Enter() {
        // Just the notice is sent and the real pointer stays where it is. Tests use this to have a
        // label that was entered while the pointer is elsewhere.
        const QPointF local(1, 1);
        QEnterEvent e(local, local, label->mapToGlobal(local));
        QApplication::sendEvent(label, &e);
    }
    void Leave() {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(label, &e);
    }
    QPoint Global(int x, int y) const { return label->mapToGlobal(QPoint(x, y)); }
    QPoint Inside() const { return Global(label->width() / 2, label->height() / 2); }
    QColor Colour() const { return label->FontColor(); }

    QWidget host;
    ui::TURLLabel* label = nullptr;
    RecordingOpener opener;
};

TEST_F(LinkLabel, TurnsHotColourUnderThePointerAndBackWhenItLeaves) {
    Enter();
    EXPECT_EQ(Colour(), kAqua);
    Leave();
    EXPECT_EQ(Colour(), kMaroon);
}

TEST_F(LinkLabel, FollowsTheRealPointer) {
    PointerTo(Inside());
    EXPECT_EQ(Colour(), kAqua);
    PointerTo(ParkingPlace());
    EXPECT_EQ(Colour(), kMaroon);
}

TEST_F(LinkLabel, PressTurnsPushedColourAndReleaseOverItTurnsHotAgain) {
    PointerTo(Inside());
    // This may repeat the enter that moving the pointer caused; the label puts up with that, as a
    // test below checks.
    Enter();
    QTest::mousePress(label, Qt::LeftButton);
    EXPECT_EQ(Colour(), kRed);
    // The pointer is still over the label at the release, so the colour goes to hot and not to
    // rest.
    QTest::mouseRelease(label, Qt::LeftButton);
    EXPECT_EQ(Colour(), kAqua);
    Leave();
    EXPECT_EQ(Colour(), kMaroon);
}

TEST_F(LinkLabel, ReleaseAwayFromItAfterAPressOnItRestoresTheRestColour) {
    // The pointer stays at its parking place. The label takes the press all the same, but at the
    // release it goes by where the pointer really is.
    Enter();
    QTest::mousePress(label, Qt::LeftButton);
    EXPECT_EQ(Colour(), kRed);
    // The user dragged off the label: the pointer is elsewhere now, while the
    // release comes to the label with the press position.
    QTest::mouseRelease(label, Qt::LeftButton);
    EXPECT_EQ(Colour(), kMaroon);
    // A leave that comes after the release finds the rest colour already back and must not change
    // it.
    Leave();
    EXPECT_EQ(Colour(), kMaroon);
    EXPECT_EQ(opener.opened.size(), 1u);
}

TEST_F(LinkLabel, ReleaseCountsLeftAndTopEdgesInsideRightAndBottomOutside) {
    struct Case {
        const char* where;
        int x, y;  // from the label's top-left; w and h added below
        bool addWidth, addHeight;
        bool inside;
    };
    // Offsets count from the top-left corner, or from the far edge where a size is added. For a
    // label 150 wide and 14 high, the last column and row are (149, 13), still inside, while x =
    // 150 or y = 14 is outside.
    const Case cases[] = {
        {"top-left corner", 0, 0, false, false, true},
        {"last column, last row", -1, -1, true, true, true},
        {"right edge", 0, 5, true, false, false},
        {"bottom edge", 5, 0, false, true, false},
        {"left of it", -1, 5, false, false, false},
        {"above it", 5, -1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const int x = c.x + (c.addWidth ? label->width() : 0);
        const int y = c.y + (c.addHeight ? label->height() : 0);
        PointerTo(Global(x, y));
        // For the points outside, moving the pointer brings no enter, so one is sent to put all
        // cases in the same starting state.
        Enter();
        QTest::mousePress(label, Qt::LeftButton);
        QTest::mouseRelease(label, Qt::LeftButton);
        EXPECT_EQ(Colour(), c.inside ? kAqua : kMaroon);
        Leave();
        PointerTo(ParkingPlace());
        EXPECT_EQ(Colour(), kMaroon);
    }
}

TEST_F(LinkLabel, WithHotTrackOffTheColourStaysAndAPressStillOpens) {
    label->SetHotTrack(false);
    PointerTo(Inside());
    Enter();
    EXPECT_EQ(Colour(), kMaroon);
    // Hot tracking governs the colours alone; the press still hands the address over, as the last
    // check shows.
    QTest::mousePress(label, Qt::LeftButton);
    EXPECT_EQ(Colour(), kMaroon);
    QTest::mouseRelease(label, Qt::LeftButton);
    EXPECT_EQ(Colour(), kMaroon);
    Leave();
    EXPECT_EQ(Colour(), kMaroon);
    EXPECT_EQ(opener.opened, std::vector<QString>{QString::fromLatin1(kAddress)});
}

TEST_F(LinkLabel, AnEnterRepeatedWithoutALeaveKeepsTheRestColour) {
    Enter();
    // Were the colour kept for later taken anew on each enter, this one would store aqua as the
    // rest colour and the leave would bring back aqua.
    Enter();
    Leave();
    EXPECT_EQ(Colour(), kMaroon);
}

TEST_F(LinkLabel, EveryMouseButtonOpensTheCaptionOnThePress) {
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        SCOPED_TRACE(static_cast<int>(button));
        // Emptied for each button, so that the counts below belong to one press and one release.
        opener.opened.clear();
        QTest::mousePress(label, button);
        EXPECT_EQ(opener.opened, std::vector<QString>{QString::fromLatin1(kAddress)});
        QTest::mouseRelease(label, button);
        EXPECT_EQ(opener.opened.size(), 1u) << "the release opened it again";
    }
}

TEST_F(LinkLabel, ADoubleClickOpensTwice) {
    // Through the window system, as a real double click arrives.
    const QPoint at = label->mapTo(&host, QPoint(label->width() / 2, label->height() / 2));
    // Qt gives a widget the second press of a double click as an event of its own kind, so a label
    // that heeded plain presses alone would open once.
    QTest::mouseDClick(host.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(opener.opened.size(), 2u);
}

TEST_F(LinkLabel, HandsTheCaptionOverUnchanged) {
    // Each odd part is something URL handling might rewrite: the space could become %20, %41 could
    // become A, and the Japanese text could be escaped.
    const QString caption = QString::fromUtf8("https://karteva.example/a b?q=日本&x=%41#Top");
    label->setText(caption);
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(opener.opened, std::vector<QString>{caption});
}

TEST_F(LinkLabel, WithoutExecutableAPressOpensNothing) {
    label->SetExecutable(false);
    // The pointer is still parked, so the release counts as being away from the label and the rest
    // colour returns.
    Enter();
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_EQ(Colour(), kMaroon) << "released away from the label";
}

TEST_F(LinkLabel, ColourSettersRepaintOnlyWhenTheValueChanges) {
    // Counts the paint events on their way to the label and returns false, so that the label still
    // gets them.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    // Paints still waiting from the showing of the window are done before counting starts.
    QApplication::processEvents();
    label->installEventFilter(&counter);

    // These are the values the label starts with, so none of the three calls may ask for a
    // repaint.
    label->SetHotColor(kAqua);
    label->SetPushedColor(kRed);
    label->SetHotTrack(true);
    QApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);

    label->SetHotColor(QColor(0, 0, 255));
    QApplication::processEvents();
    // At least one, and not exactly one, because the number of paint events for a change is up to
    // Qt.
    EXPECT_GE(counter.paints, 1);
    label->removeEventFilter(&counter);
}

TEST(LinkLabelClass, StoresItsPropertiesInOrderWithTheirStartValues) {
    ui::TURLLabel label;
    const QMetaObject* meta = label.metaObject();
    std::vector<std::string> names;
    // Starting at propertyOffset leaves out what is inherited from the base classes. The order is
    // that of the declarations, so moving one in the class fails this test.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        names.emplace_back(meta->property(i).name());
    EXPECT_EQ(names, (std::vector<std::string>{"Cursor", "Executable", "HotTrack", "HotColor",
                                               "PushedColor"}));
    EXPECT_EQ(label.property("Cursor").toInt(), 32761);
    EXPECT_EQ(label.property("Executable").toBool(), false);
    EXPECT_EQ(label.property("HotTrack").toBool(), true);
    EXPECT_EQ(label.property("HotColor").value<QColor>(), kAqua);
    EXPECT_EQ(label.property("PushedColor").value<QColor>(), kRed);

    // What a stored form sets goes through the same properties.
    ASSERT_TRUE(label.setProperty("Executable", true));
    // setProperty gives true only for a property the class declares; a misspelt name would become
    // a dynamic property and give false.
    ASSERT_TRUE(label.setProperty("HotColor", QColor(0, 0, 255)));
    EXPECT_TRUE(label.Executable());
    EXPECT_EQ(label.HotColor(), QColor(0, 0, 255));
}

// The program's own opener gives the caption to the desktop's URL handler.
TEST(LinkLabelDesktop, AddressesGoAsTheyAreAndPlainPathsAsLocalFiles) {
    // The sink is local while the handlers are registered for the whole program. They are taken
    // away before the first ASSERT, which could leave the test early and let Qt keep the address
    // of a dead object.
    test::UrlSink sink;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &sink, "Open");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &sink, "Open");
    ui::TURLLabel::OpenWithDesktop(QString::fromLatin1(kAddress));
    // A path without a scheme, and with a space in it, has to arrive as a file URL for the same
    // path.
    ui::TURLLabel::OpenWithDesktop(QStringLiteral("/tmp/karteva notes.txt"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    ASSERT_EQ(sink.urls.size(), 2u);
    EXPECT_EQ(sink.urls[0], QUrl(QString::fromLatin1(kAddress)));
    EXPECT_EQ(sink.urls[1], QUrl::fromLocalFile(QStringLiteral("/tmp/karteva notes.txt")));
}

}  // namespace
