// The About box: its look, what its text area shows, and how it comes and
// goes.
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "about_support.h"
#include "deck/codec.h"
#include "deck/errors.h"
#include "support/sjis.h"
#include "study/design.h"
#include "ui/about_box.h"
#include "ui/detail/url_label.h"

namespace {

using test::BecomesActive;
using test::ParkingPlace;
using test::PointerTo;
using test::RecordingMessages;
using test::TempFolder;
using test::Sj;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// What the error box shows for an error of `message` (UTF-8): the message
// with its full stop.
std::string ErrorText(const char* message) { return Sj(message) + "."; }

// Finds a descendant at any depth by type and object name. A miss is recorded as a failure but
// null still comes back and the test goes on, so a caller that may meet a miss asserts before
// using the pointer.
template <class W>
W* Child(QWidget& box, const char* name) {
    W* w = box.findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// A folder for user.txt, the error box, a stand-in main window and, once
// made, the box.
class AboutBox : public ::testing::Test {
protected:
    // The main window gets its place here but stays hidden; a test that needs it on screen shows
    // it itself.
    void SetUp() override {
        PointerTo(ParkingPlace());
        mainWindow.setObjectName(QStringLiteral("Form1"));
        mainWindow.setGeometry(23, 43, 534, 384);
    }

    // Builds the box from the folder as it is now, so a test writes user.txt before calling this.
    // A second call replaces the box, and references to the earlier one are then dangling.
    ui::TAboutBox& Make() {
        box = std::make_unique<ui::TAboutBox>(messages, folder.Path(), &mainWindow);
        return *box;
    }
    QPlainTextEdit* Memo() { return Child<QPlainTextEdit>(*box, "Memo1"); }
    QPushButton* OK() { return Child<QPushButton>(*box, "OKButton"); }

    // Members go in reverse order, so the box is destroyed before the window, the messages and the
    // folder it was given.
    TempFolder folder;
    RecordingMessages messages;
    QWidget mainWindow;
    std::unique_ptr<ui::TAboutBox> box;
};

// ---- Look -----------------------------------------------------------------

TEST_F(AboutBox, IsAFixedSizeDialogWithItsCaptionAndOnlyACloseButton) {
    ui::TAboutBox& b = Make();
    EXPECT_EQ(b.objectName(), QStringLiteral("AboutBox"));
    // The katakana are the half-width ones: one byte each in code page 932.
    EXPECT_EQ(deck::EncodeCp932(b.windowTitle().toStdU16String()),
              "\xCA\xDE\xB0\xBC\xDE\xAE\xDD" + Sj("情報"));
    // Equal minimum and maximum sizes are what keep the user from resizing the box.
    EXPECT_EQ(b.minimumSize(), QSize(335, 257));
    EXPECT_EQ(b.maximumSize(), QSize(335, 257));
    const Qt::WindowFlags f = b.windowFlags();
    EXPECT_TRUE(f.testFlag(Qt::WindowCloseButtonHint));
    // This flag turns off Qt's default title bar hints, so the buttons are just those asked for by
    // name.
    EXPECT_TRUE(f.testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(f.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(f.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(f.testFlag(Qt::WindowContextHelpButtonHint));
    b.K7Show();
    // Checked again once shown, since showing a window is when a layout or the window system could
    // still change its size.
    EXPECT_EQ(b.size(), QSize(335, 257));
}

TEST_F(AboutBox, PlacesItsControlsAsDesigned) {
    ui::TAboutBox& b = Make();
    struct Row {
        const char* name;
        const char* parent;
        QRect geometry;
    };
    // Geometries are relative to the parent: Memo1 at (7, 73) in Panel1 at (8, 8) starts at (15,
    // 81) in the box.
    const Row rows[] = {
        {"Panel1", "AboutBox", QRect(8, 8, 321, 219)},
        {"ProgramIcon", "Panel1", QRect(8, 8, 32, 32)},
        {"Memo1", "Panel1", QRect(7, 73, 306, 138)},
        {"OKButton", "AboutBox", QRect(123, 232, 75, 22)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QWidget* w = Child<QWidget>(b, r.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget()->objectName(), QLatin1String(r.parent));
        EXPECT_EQ(w->geometry(), r.geometry);
    }
}

TEST_F(AboutBox, LabelsShowTheirTextsInTheirFontsAndFitIt) {
    ui::TAboutBox& b = Make();
    struct Row {
        const char* name;
        QPoint at;
        QString text;
        int pixels;
        bool bold, italic;
        QColor colour;
    };
    // Positions are relative to Panel1. Two of the texts come from the design table, so for those
    // the test holds the label to the table and not to a literal. No sizes are listed, because the
    // width depends on the font's metrics and is checked against them below.
    const Row rows[] = {
        {"ProductName", {91, 8}, U("☆Karteva"), 13, true, false, QColor(0, 128, 0)},
        {"Version", {115, 24}, U("Version 1.04"), 13, false, false, QColor(0, 0, 128)},
        {"Copyright", {56, 39}, U(study::design::Row(study::design::Window::AboutBox, "Copyright").text), 13, false, true, QColor(0, 0, 0)},
        {"URLLabel1", {59, 56}, U(study::design::Row(study::design::Window::AboutBox, "URLLabel1").text), 12, false, false, QColor(128, 0, 0)},
    };
    QFrame* panel = Child<QFrame>(b, "Panel1");
    ASSERT_NE(panel, nullptr);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QLabel* l = Child<QLabel>(b, r.name);
        // Without this a missing label would crash the whole program at the next line. It leaves
        // the test, so the remaining rows are not checked either.
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->parentWidget(), panel);
        EXPECT_EQ(l->pos(), r.at);
        EXPECT_EQ(l->text(), r.text);
        EXPECT_EQ(l->font().pixelSize(), r.pixels);
        EXPECT_EQ(l->font().bold(), r.bold);
        EXPECT_EQ(l->font().italic(), r.italic);
        // QFontInfo tells which font was really found, while the label's own font would just
        // repeat the name asked for. The test therefore needs this font installed.
        EXPECT_EQ(QFontInfo(l->font()).family(), QStringLiteral("IPAPGothic"));
        EXPECT_EQ(l->palette().color(QPalette::Active, QPalette::WindowText), r.colour);
        EXPECT_EQ(l->focusPolicy(), Qt::NoFocus);
        // Widened to its text, and not cut off by the panel's edge.
        EXPECT_GE(l->width(), QFontMetrics(l->font()).horizontalAdvance(r.text));
        EXPECT_GE(l->height(), QFontMetrics(l->font()).height());
        // right() is the last column inside a rectangle on both sides of the comparison, so a
        // label that ends exactly at the panel's inner edge still passes.
        EXPECT_LE(l->geometry().right(), panel->contentsRect().right());
    }
}

TEST_F(AboutBox, TheOtherControlsAreAsDesigned) {
    ui::TAboutBox& b = Make();
    QLabel* icon = Child<QLabel>(b, "ProgramIcon");
    ASSERT_NE(icon, nullptr);
    // A null pixmap would leave the label in place and empty, which the geometry test cannot
    // notice.
    EXPECT_FALSE(icon->pixmap().isNull()) << "the icon resource is missing";
    EXPECT_TRUE(icon->hasScaledContents());
    EXPECT_FALSE(ui::ApplicationIcon().isNull());

    auto* link = Child<ui::TURLLabel>(b, "URLLabel1");
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->Executable());
    EXPECT_TRUE(link->HotTrack());

    QPlainTextEdit* memo = Memo();
    EXPECT_EQ(memo->font().pixelSize(), 12);
    EXPECT_FALSE(memo->font().bold());
    EXPECT_EQ(memo->palette().color(QPalette::Active, QPalette::Text), QColor(0, 0, 0));
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // The text can be edited in the box; the Enter test below types into it.
    EXPECT_FALSE(memo->isReadOnly());

    QPushButton* ok = OK();
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(ok->font().pixelSize(), 12);
    EXPECT_EQ(b.font().pixelSize(), 12);
    EXPECT_EQ(QFontInfo(b.font()).family(), QStringLiteral("IPAPGothic"));
}

// ---- What the text area shows ------------------------------------------

TEST_F(AboutBox, WithoutUserTxtShowsTheDeletedLine) {
    // The folder is new and empty. A missing file gives a line of its own in the text area and no
    // error box, unlike a file that exists and cannot be opened.
    Make();
    EXPECT_EQ(Memo()->toPlainText(), U("「user.txt」 を削除しちゃったね。"));
    EXPECT_TRUE(messages.errors.empty());
}

// The name exists here, so a mere check for existence would take the wrong path. On Linux even
// opening a folder for reading can succeed, with the failure coming at the read.
TEST_F(AboutBox, AFolderNamedUserTxtCountsAsNoFile) {
    std::filesystem::create_directory(folder.File("user.txt"));
    Make();
    EXPECT_EQ(Memo()->toPlainText(), U("「user.txt」 を削除しちゃったね。"));
    EXPECT_TRUE(messages.errors.empty());
}

TEST_F(AboutBox, ShowsEveryLineOfUserTxtWhateverItsLineEnds) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* shown;
    };
    // The expected texts hold a plain LF because toPlainText joins its paragraphs with one,
    // whatever the file had. The NUL is added as a string of explicit length 1, since a literal
    // handed over as a C string would end there.
    const Case cases[] = {
        {"CR LF, all lines with the marker", Sj("題名\r\n4104\r\nこんにちは\r\n四行目"),
         "題名\n4104\nこんにちは\n四行目"},
        {"CR only", Sj("一\r二\r\rthree"), "一\n二\n\nthree"},
        {"LF only", Sj("一\n二\n\nthree"), "一\n二\n\nthree"},
        {"LF CR is two breaks", Sj("a\n\rb"), "a\n\nb"},
        {"a final break shows an empty last line", Sj("表示\r\n"), "表示\n"},
        {"text ends at the first NUL", Sj("前") + std::string("\0", 1) + Sj("\r\n後ろ"), "前"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write("user.txt", c.bytes);
        // A new box for each case, because the text is read while the box is made.
        Make();
        EXPECT_EQ(Memo()->toPlainText(), U(c.shown));
        EXPECT_TRUE(messages.errors.empty());
    }
}

TEST_F(AboutBox, KeepsTheTextOfTheStartWhenUserTxtChangesLater) {
    folder.Write("user.txt", Sj("最初\r\n"));
    ui::TAboutBox& b = Make();
    // Were the file read again on showing, the line for a missing user.txt would appear in place
    // of the first text.
    std::filesystem::remove(folder.File("user.txt"));
    b.K7Show();
    EXPECT_EQ(Memo()->toPlainText(), U("最初\n"));
}

TEST_F(AboutBox, AnUnreadableUserTxtIsReportedAndTheDesignTextStays) {
    // A link to itself cannot be opened, by root either.
    std::filesystem::create_symlink("user.txt", folder.File("user.txt"));
    Make();
    // Comparing the whole list checks the number of error boxes as well as the text: exactly one
    // is shown.
    EXPECT_EQ(messages.errors, std::vector<std::string>{ErrorText("ﾌｧｲﾙ user.txt は開けません")});
    EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("Memo1"));
    EXPECT_FALSE(box->isVisible());
}

TEST_F(AboutBox, ATextTooLargeForTheBoxIsReportedAndTheDesignTextStays) {
    // Lines of 64 bytes with CR LF, one byte beyond the limit.
    const std::string line = std::string(62, 'a') + "\r\n";
    std::string bytes;
    while (bytes.size() < ui::about::kMemoTextLimit) bytes += line;
    // The loop above stops at the first multiple of 64 that reaches the limit. With a limit that
    // is itself a multiple of 64 the text is then exactly full, and this byte is the one too many.
    bytes += "a";
    folder.Write("user.txt", bytes);
    Make();
    EXPECT_EQ(messages.errors,
              std::vector<std::string>{ErrorText("文字列の大きさが ﾒﾓ の制限を越えました")});
    EXPECT_EQ(Memo()->toPlainText(), QStringLiteral("Memo1"));
}

// The text itself, as bytes.
TEST(AboutMemoText, MakesEveryLoneCrAndLfCrLfAndStopsAtNul) {
    struct Case {
        std::string in, out;
    };
    // In "a\r\r\nb" the first CR stands alone and becomes CR LF, and the pair after it is kept,
    // which makes two breaks. The case with the NUL gives its length, 5, as the string would
    // otherwise end before the NUL and the case would test nothing.
    const Case cases[] = {
        {"a\rb", "a\r\nb"},       {"a\nb", "a\r\nb"},         {"a\r\nb", "a\r\nb"},
        {"a\n\rb", "a\r\n\r\nb"}, {"a\r\r\nb", "a\r\n\r\nb"}, {"\n", "\r\n"},
        {"", ""},                 {std::string("ab\0c\r", 5), "ab"},
        {Sj("表\n示"), Sj("表\r\n示")},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::MemoLineBreaks(c.in), c.out) << c.in;
}

// The limit counts the text after its line ends are made CR LF, not the file: ten lines are 630
// bytes on disk and 640 in the text area. The exact size expected here also requires the limit to
// be a multiple of 64.
TEST(AboutMemoText, TakesTextUpToTheLimitExactly) {
    TempFolder folder;
    const std::string line = std::string(62, 'a') + "\n";  // 64 bytes once made CR LF
    std::string bytes;
    for (std::size_t n = 0; n < ui::about::kMemoTextLimit / 64; ++n) bytes += line;
    folder.Write("user.txt", bytes);
    EXPECT_EQ(ui::AboutMemoText(folder.Path()).size(), ui::about::kMemoTextLimit);
    folder.Write("user.txt", bytes + "a");
    // Called directly, the function throws what the box would have shown. Its message has no full
    // stop; that belongs to the error box, which is why ErrorText is not used here.
    try {
        ui::AboutMemoText(folder.Path());
        ADD_FAILURE() << "one byte beyond the limit was taken";
    } catch (const deck::EError& e) {
        EXPECT_EQ(e.Message(deck::CodePage::Cp932), Sj("文字列の大きさが ﾒﾓ の制限を越えました"));
    }
}

// ---- Coming and going ---------------------------------------------------

TEST_F(AboutBox, StaysHiddenUntilShownAndThenOpensCentredWithTheTextAreaFocused) {
    ui::TAboutBox& b = Make();
    EXPECT_FALSE(b.isVisible());
    // The main window is active first, so that the box has to take the focus from it.
    mainWindow.show();
    ASSERT_TRUE(BecomesActive(&mainWindow));

    b.K7Show();
    ASSERT_TRUE(BecomesActive(&b));
    const QRect area = mainWindow.screen()->availableGeometry();
    const QRect frame = b.frameGeometry();
    // One pixel either way allows for rounding, as the box has an odd width and height. The centre
    // meant is that of the screen's free area; the main window's own lies near (289, 234).
    EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 1);
    EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 1);
    EXPECT_EQ(QApplication::focusWidget(), Memo());
    // Not modal: the main window stays usable.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(mainWindow.isEnabled());
}

TEST_F(AboutBox, ComesBackWhereTheUserLeftIt) {
    ui::TAboutBox& b = Make();
    b.K7Show();
    // A place away from the centre, so that centring the box again on the second showing would be
    // noticed.
    b.move(37, 41);  // as the user dragging it there
    b.close();       // the title bar's close button
    EXPECT_FALSE(b.isVisible());
    b.K7Show();
    EXPECT_TRUE(b.isVisible());
    EXPECT_EQ(b.pos(), QPoint(37, 41));
}

TEST_F(AboutBox, ShowingItAgainWhileOpenBringsTheSameBoxToTheFront) {
    ui::TAboutBox& b = Make();
    mainWindow.show();
    b.K7Show();
    ASSERT_TRUE(BecomesActive(&b));
    // Puts the main window in front, so the second K7Show has to raise and activate a box that is
    // already visible.
    mainWindow.activateWindow();
    ASSERT_TRUE(BecomesActive(&mainWindow));

    b.K7Show();
    EXPECT_TRUE(BecomesActive(&b));
    int boxes = 0;
    // Looks through all top-level windows of the program, since a second box would not be
    // reachable through the fixture's pointer.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("AboutBox") && w->isVisible()) ++boxes;
    EXPECT_EQ(boxes, 1);
}

TEST_F(AboutBox, OkHidesItAndBringsTheMainWindowForward) {
    ui::TAboutBox& b = Make();
    // The main window has not been shown in this test, so its being visible at the end can only
    // come from the click on OK.
    EXPECT_FALSE(mainWindow.isVisible());
    b.K7Show();
    ASSERT_TRUE(BecomesActive(&b));
    QTest::mouseClick(OK(), Qt::LeftButton);
    EXPECT_FALSE(b.isVisible());
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_TRUE(BecomesActive(&mainWindow));
}

TEST_F(AboutBox, TheCloseButtonOnlyHidesIt) {
    ui::TAboutBox& b = Make();
    b.K7Show();
    // A QPointer turns null when its object is destroyed, so it can be asked after the close
    // without touching the box itself.
    QPointer<ui::TAboutBox> alive(&b);
    EXPECT_TRUE(b.close());
    EXPECT_FALSE(b.isVisible());
    EXPECT_FALSE(alive.isNull());
    b.K7Show();
    EXPECT_TRUE(b.isVisible());
}

TEST_F(AboutBox, EscapeDoesNothing) {
    ui::TAboutBox& b = Make();
    b.K7Show();
    ASSERT_TRUE(BecomesActive(&b));
    // A Qt dialog closes on Escape by default. The key goes to the focused widget first, so it is
    // tried from the text area and then from the OK button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(b.isVisible());
    OK()->setFocus();
    QTest::keyClick(OK(), Qt::Key_Escape);
    EXPECT_TRUE(b.isVisible());
}

TEST_F(AboutBox, EnterStartsANewLineInTheTextAreaAndPressesOkOnIt) {
    ui::TAboutBox& b = Make();
    b.K7Show();
    ASSERT_TRUE(BecomesActive(&b));
    QPlainTextEdit* memo = Memo();
    ASSERT_EQ(QApplication::focusWidget(), memo);
    // Typing starts at the end, so the new line and the x follow the text that the box put there.
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("x"));
    EXPECT_TRUE(b.isVisible());
    EXPECT_EQ(memo->toPlainText(), U("「user.txt」 を削除しちゃったね。\nx"));

    // Tab has to move the focus on and not put a tab character into the text.
    QTest::keyClick(memo, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), OK());
    QTest::keyClick(OK(), Qt::Key_Return);
    EXPECT_FALSE(b.isVisible());
}

TEST_F(AboutBox, TabGoesFromTheTextAreaToOkAndBack) {
    ui::TAboutBox& b = Make();
    b.K7Show();
    ASSERT_TRUE(BecomesActive(&b));
    ASSERT_EQ(QApplication::focusWidget(), Memo());
    QTest::keyClick(Memo(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), OK());
    QTest::keyClick(OK(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Memo());
    // With just two stops in the ring, going backwards from the text area also lands on OK.
    QTest::keyClick(Memo(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), OK());
}

TEST_F(AboutBox, AnOpenBoxDoesNotKeepTheProgramRunning) {
    ui::TAboutBox& b = Make();
    mainWindow.show();
    b.K7Show();
    // Closing the main window ends the event loop, with the box still open.
    QTimer::singleShot(0, &mainWindow, [this] { mainWindow.close(); });
    // Ends a loop that would otherwise run on: after three seconds it exits with 1, which the
    // check below tells apart from the 0 of a normal end.
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QApplication::exit(1); });
    stuck.start(3000);
    EXPECT_EQ(QApplication::exec(), 0) << "the program went on running";
    EXPECT_FALSE(b.isVisible()) << "the box goes with the program";
}

}  // namespace
