// The main window's menu shortcuts, typed while the About box has the focus.
#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "about_support.h"
#include "ui/about_box.h"
#include "ui/key_dispatch.h"
#include "ui/main_window.h"

namespace {

using test::BecomesActive;
using test::RecordingMessages;
using test::TempFolder;

TEST(AboutBoxKeys, CtrlXTypedInTheBoxEndsTheProgramAndCutsNothing) {
    TempFolder folder;
    RecordingMessages messages;
    ui::WindowServices services;
    services.Messages = &messages;
    services.UserTxtFolder = folder.Path();
    ui::MainWindow window(services);
    // The window is a local variable, so Qt must not delete it when it closes.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    ui::TAboutBox box(messages, folder.Path(), &window);
    window.SetAboutBox(&box);
    ui::KeyDispatcher keys(window);
    keys.Install();

    window.show();
    ASSERT_TRUE(BecomesActive(&window));
    auto* versionItem = window.findChild<QAction*>(QStringLiteral("K7"));
    ASSERT_NE(versionItem, nullptr);
    // Opens the box by the menu item, through the pointer set above.
    versionItem->trigger();  // "バージョン情報"
    ASSERT_TRUE(BecomesActive(&box));

    auto* memo = box.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    ASSERT_EQ(QApplication::focusWidget(), memo);
    // With everything selected, a Ctrl+X that reached the editor would empty it, and the
    // comparison at the end would show that.
    memo->selectAll();
    const QString before = memo->toPlainText();

    // The key is sent from inside the event loop, since ending the program has no effect on a loop
    // not yet started.
    QTimer::singleShot(0, memo, [memo] { QTest::keyClick(memo, Qt::Key_X, Qt::ControlModifier); });
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QApplication::exit(1); });
    stuck.start(3000);
    EXPECT_EQ(QApplication::exec(), 0) << "the program went on running";
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(memo->toPlainText(), before) << "Ctrl+X cut the text instead";
    EXPECT_TRUE(messages.errors.empty());
    // The box is declared after the window and so destroyed before it; the window must not keep
    // its address.
    window.SetAboutBox(nullptr);
}

}  // namespace
