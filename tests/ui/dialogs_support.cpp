/*
 * Gives the dialog tests an owner window whose line edit starts with the keyboard, and ways to
 * wait for activation and to send keys. Keys go to the window's handle, and Qt passes them on to
 * the widget with the focus, so callers first wait until BecomesActive holds.
 */
#include "dialogs_support.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

namespace test {

OwnerWindow::OwnerWindow() : box_(new QLineEdit(&window_)) {
    box_->setObjectName(QStringLiteral("ownersBox"));
    auto* layout = new QVBoxLayout(&window_);
    layout->addWidget(box_);
    window_.resize(300, 120);
    window_.show();
    window_.activateWindow();
    box_->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(BecomesActive(&window_));
    EXPECT_TRUE(HasKeyboard());
}

bool OwnerWindow::HasKeyboard() const {
    return QApplication::activeWindow() == &window_ && QApplication::focusWidget() == box_;
}

bool BecomesActive(QWidget* w) {
    return QTest::qWaitFor([w] { return QApplication::activeWindow() == w->window(); });
}

void PressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers mods) {
    ASSERT_NE(window->windowHandle(), nullptr);
    QTest::keyClick(window->windowHandle(), key, mods);
}

void TypeKeys(QWidget* window, const QString& text) {
    ASSERT_NE(window->windowHandle(), nullptr);
    // toLatin1 gives 0 for a character outside Latin-1, so the text must stay within it.
    for (QChar c : text) QTest::keyClick(window->windowHandle(), c.toLatin1());
}

}  // namespace test
