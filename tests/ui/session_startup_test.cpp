// Start-up as the program does it: the application's identity, the windows
// it makes, where the focus is, how closing the main window ends the event
// loop, and an error that escapes start-up.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "keys_support.h"
#include "ui/about_box.h"
#include "ui/main_window.h"
#include "ui/qt_dialogs.h"
#include "program/program.h"

namespace test {
namespace {

// Sets `*painted` once any widget of the main window ("Form1") paints.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(bool* painted) : painted_(painted) { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType() &&
            static_cast<QWidget*>(o)->window()->objectName() == QLatin1String("Form1")) {
            *painted_ = true;
        }
        return false;
    }

private:
    bool* painted_;
};

// Runs `then` at the first paint of any widget of the window named `name`.
class FirstPaintOf : public QObject {
public:
    FirstPaintOf(const char* name, std::function<void()> then) : name_(name), then_(std::move(then)) {
        qApp->installEventFilter(this);
    }
    ~FirstPaintOf() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (then_ && e->type() == QEvent::Paint && o->isWidgetType() &&
            static_cast<QWidget*>(o)->window()->objectName() == QLatin1String(name_)) {
            std::exchange(then_, nullptr)();
        }
        return false;
    }

private:
    const char* name_;
    std::function<void()> then_;
};

TEST(StartUp, TheApplicationIsKartevaAndSpeaksJapanese) {
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Karteva"));
    // Qt's standard buttons come in Japanese.
    const QString yes = QCoreApplication::translate("QPlatformTheme", "&Yes");
    EXPECT_TRUE(yes.contains(QStringLiteral("はい"))) << yes.toStdString();
}

TEST(StartUp, TheMainWindowComesFirstWithTheFocusOnYomikomiAndTheAboutBoxHidden) {
    TempFolder folder;  // no user.txt
    Script script;
    Started s(folder.Path());
    EXPECT_EQ(s.Window().windowTitle(), QStringLiteral("☆Tavrin☆ "));
    EXPECT_EQ(s.TextOf("Memo1"), QStringLiteral("  Karteva  Ver 1.04"));
    EXPECT_EQ(QApplication::focusWidget(), s.Control("Yomikomi"));
    EXPECT_EQ(QApplication::activeWindow(), &s.Window());
    EXPECT_FALSE(s.program->AboutBox().isVisible());
    EXPECT_TRUE(s.Window().Timer1()->isActive());
    EXPECT_TRUE(script.boxes.empty()) << "start-up showed a box";
}

// Every way of closing the main window ends the event loop with 0, also
// while the About box is open.
TEST(StartUp, ClosingTheMainWindowByAnyRouteEndsTheEventLoop) {
    enum class Route { CtrlXInAboutBox, CloseButton, WindowClose };
    for (Route route : {Route::CtrlXInAboutBox, Route::CloseButton, Route::WindowClose}) {
        SCOPED_TRACE(static_cast<int>(route));
        TempFolder folder;
        Script script;
        Started s(folder.Path());
        s.Window().K7Click();
        ASSERT_TRUE(s.program->AboutBox().isVisible());

        QTimer::singleShot(0, [&] {
            switch (route) {
                case Route::CtrlXInAboutBox:
                    s.program->AboutBox().activateWindow();
                    QTest::keyClick(&s.program->AboutBox(), Qt::Key_X, Qt::ControlModifier);
                    break;
                case Route::CloseButton:
                    qobject_cast<QAbstractButton*>(s.Control("BitBtn1"))->click();
                    break;
                case Route::WindowClose:
                    s.Window().close();
                    break;
            }
        });
        // Only a guard: the loop is expected to end at once.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        guard.start(20000);
        EXPECT_EQ(QApplication::exec(), 0);
        // Closing asks to quit more than once; what is left queued would end
        // the next dialog's event loop at once.
        QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
        EXPECT_FALSE(s.Window().isVisible());
    }
}

// The About box reads user.txt once the main window is on the screen, so a
// large user.txt does not hold that up. What it has to say comes then, and
// before what a deck named on the command line has to say, which also waits
// for the window to be on the screen.
TEST(StartUp, TheAboutBoxReadsUserTxtOnceTheMainWindowHasPaintedAndBeforeADeckOpens) {
    TempFolder folder;
    // Read well by the main window's start-up; too large for the About box's
    // text area.
    folder.Write("user.txt", "Mine\r\n4104\r\nHello\r\n" +
                                 std::string(ui::about::kMemoTextLimit, 'x') + "\r\n");
    const QString tooLarge = QStringLiteral("文字列の大きさが ﾒﾓ の制限を越えました.");

    struct Seen {
        QString text;
        bool painted;
    };
    // Starts the program, opening `deck` from the command line when given,
    // and returns the boxes shown until `boxes` of them have been.
    auto start = [&](const std::string& deck, std::size_t boxes) {
        bool painted = false;
        PaintWatch watch(&painted);
        std::vector<Seen> seen;
        ui::QtMessageBoxes::SetNextAnswer([&](const ui::MessageBoxRequest& r) {
            seen.push_back({r.text, painted});
            return r.buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Cancel;
        });
        {
            karteva::Program program(karteva::ProgramOptions{folder.Path().string(), nullptr});
            EXPECT_TRUE(seen.empty()) << "a box came before the window showed";
            EXPECT_FALSE(program.AboutBox().FormCreateHasRun());
            program.Show();
            if (!deck.empty()) program.OpenWhenRunning(deck);
            EXPECT_TRUE(QTest::qWaitFor([&] { return seen.size() >= boxes; }));
            EXPECT_EQ(program.Window().windowTitle(), QStringLiteral("Mine"));
            EXPECT_TRUE(program.AboutBox().FormCreateHasRun());
        }
        ui::QtMessageBoxes::SetNextAnswer(nullptr);
        return seen;
    };

    const std::vector<Seen> alone = start({}, 1);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_EQ(alone[0].text, tooLarge);
    EXPECT_TRUE(alone[0].painted) << "the About box read user.txt before the window painted";

    const std::vector<Seen> withDeck = start(folder.File("missing.dat"), 2);
    ASSERT_EQ(withDeck.size(), 2u);
    EXPECT_EQ(withDeck[0].text, tooLarge);
    EXPECT_TRUE(withDeck[1].text.contains(QStringLiteral("missing.dat"))) << withDeck[1].text.toStdString();
    // A deck named on the command line opens over a window on the screen.
    EXPECT_TRUE(withDeck[0].painted) << "the About box read user.txt before the window painted";
    EXPECT_TRUE(withDeck[1].painted) << "the deck's Retry box came before the window painted";
}

// The About boxes among the top-level widgets.
int AboutBoxesMade() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) n += w->objectName() == QLatin1String("AboutBox");
    return n;
}

// The About box is no part of the main window's first frame: it is made
// after that frame, hidden, and has then read user.txt. K7 before then
// makes it at once, and start-up makes no second one.
TEST(StartUp, TheAboutBoxIsMadeAfterTheFirstPaintOrAtAnEarlierK7) {
    TempFolder folder;
    folder.Write("user.txt", "Mine\r\n4104\r\nHello\r\n");
    auto aboutText = [](karteva::Program& p) {
        auto* memo = p.AboutBox().findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        return memo != nullptr ? memo->toPlainText() : QString();
    };
    const QString userTxt = QStringLiteral("Mine\n4104\nHello\n");
    for (bool k7First : {false, true}) {
        SCOPED_TRACE(k7First ? "K7 before the first paint" : "no K7");
        Script script;
        karteva::Program program(karteva::ProgramOptions{folder.Path().string(), nullptr});
        int madeAtFirstPaint = -1;
        bool closePicture = false;  // BitBtn1's
        FirstPaintOf watch("Form1", [&] {
            madeAtFirstPaint = AboutBoxesMade();
            closePicture = !program.Window().findChild<QPushButton*>(QStringLiteral("BitBtn1"))->icon().isNull();
        });
        program.Show();
        ASSERT_EQ(AboutBoxesMade(), 0);
        if (k7First) {
            program.Window().findChild<QAction*>(QStringLiteral("K7"))->trigger();
            EXPECT_EQ(AboutBoxesMade(), 1);
            EXPECT_TRUE(program.AboutBox().isVisible());
            EXPECT_EQ(aboutText(program), userTxt);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return madeAtFirstPaint >= 0 && program.AboutBox().FormCreateHasRun(); }));
        EXPECT_EQ(madeAtFirstPaint, k7First ? 1 : 0);
        EXPECT_TRUE(closePicture) << "the first paint has no close picture";
        EXPECT_EQ(AboutBoxesMade(), 1);
        EXPECT_EQ(program.AboutBox().isVisible(), k7First);
        EXPECT_EQ(aboutText(program), userTxt);
        EXPECT_EQ(program.Window().windowTitle(), QStringLiteral("Mine"));
        EXPECT_TRUE(script.boxes.empty()) << "start-up showed a box";
    }
    EXPECT_EQ(AboutBoxesMade(), 0);
}

TEST(StartUp, AnErrorEscapingStartUpIsShownInTheErrorBox) {
    Script script;
    script.answers.push_back(QMessageBox::Ok);
    karteva::ShowStartupError(std::make_exception_ptr(std::runtime_error("out of windows")));
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].caption, QStringLiteral("Karteva"));
    EXPECT_EQ(script.boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(script.boxes[0].text, QStringLiteral("out of windows."));
}

}  // namespace
}  // namespace test
