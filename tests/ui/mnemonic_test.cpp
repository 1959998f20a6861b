// Alt+Q presses Memorised (Sakujo) at once, whatever has the keyboard in
// the main window; also after a menu was closed with Escape, when the menu
// bar keeps the keyboard and Qt's own mnemonic reaches the button. Qt would
// press it only 100 ms later from a timer: at whatever point the event loop
// had then reached, inside another command's dialog too.
#include <QAbstractButton>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "hardening_support.h"
#include "keys_support.h"
#include "study/form1.h"
#include "ui/main_window.h"
#include "program/program.h"

namespace test {
namespace {

using test::SampleDeck;
using test::TempFolder;
using test::Script;
using test::Started;

void TypeWhereTheKeyboardIs(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::activePopupWidget();
    if (target == nullptr) target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, mods);
}

TEST(Mnemonic, AltQPressesMemorisedAtOnceWhateverHasTheKeyboard) {
    struct Case {
        const char* what;
        std::function<void(Started&)> before;
    };
    const Case cases[] = {
        {"a button", [](Started& s) { test::FocusOn(s.Control("Susumeru")); }},
        {"the menu bar, after a menu was closed with Escape",
         [](Started&) {
             TypeWhereTheKeyboardIs(Qt::Key_F, Qt::AltModifier);
             ASSERT_NE(QApplication::activePopupWidget(), nullptr) << "Alt+F opened no menu";
             TypeWhereTheKeyboardIs(Qt::Key_Escape);
             ASSERT_NE(qobject_cast<QMenuBar*>(QApplication::focusWidget()), nullptr)
                 << "the menu bar does not keep the keyboard here";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        Script script;
        script.paths.push_back(SampleDeck(folder));
        Started s(folder.Path());
        OnlyExplicitTicks(s.Window());
        QTest::mouseClick(s.Control("Yomikomi"), Qt::LeftButton);
        QTest::mouseClick(s.Control("Susumeru"), Qt::LeftButton);
        ASSERT_EQ(s.TextOf("Memo1"), QStringLiteral("apple"));
        c.before(s);

        script.answers.push_back(QMessageBox::No);
        TypeWhereTheKeyboardIs(Qt::Key_Q, Qt::AltModifier);
        ASSERT_EQ(script.boxes.size(), 1u) << "Alt+Q asked nothing";
        EXPECT_EQ(script.boxes[0].caption, QStringLiteral("移動"));
        EXPECT_EQ(script.boxes[0].text, QStringLiteral("apple を末尾に移動します。"));
        // Nothing left to press later.
        EXPECT_FALSE(static_cast<QAbstractButton*>(s.Control("Sakujo"))->isDown());
    }
}

}  // namespace
}  // namespace test
