// Start-up as the program does it: the application's identity, the windows
// it makes, where the focus is, how closing the main window ends the event
// loop, and an error that escapes start-up.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include <gtest/gtest.h>

#include "keys_support.h"
#include "ui/about_box.h"
#include "ui/main_window.h"
#include "program/program.h"

namespace keys_test {
namespace {

TEST(StartUp, TheApplicationIsKartevaAndSpeaksJapanese) {
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Karteva"));
    // Qt's standard buttons come in Japanese.
    const QString yes = QCoreApplication::translate("QPlatformTheme", "&Yes");
    EXPECT_TRUE(yes.contains(QStringLiteral("はい"))) << yes.toStdString();
}

TEST(StartUp, TheMainWindowComesFirstWithTheFocusOnYomikomiAndTheAboutBoxHidden) {
    ScratchFolder folder;  // no user.txt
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
        ScratchFolder folder;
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
}  // namespace keys_test
