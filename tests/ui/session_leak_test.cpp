// A whole session in the real window with the real dialogs and message
// boxes: start-up, Load, studying with the buttons and the timer, editing
// (Edit, Add, Change, Memorised, swap), a box font, the About box, a failed
// open and a failed save, Save, and Ctrl+X to end. In the sanitizer build
// LeakSanitizer checks at exit that the session left nothing allocated
// behind; under valgrind the same test is run with --leak-check=full.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "hardening_support.h"
#include "keys_support.h"
#include "study/form1.h"
#include "ui/about_box.h"
#include "ui/main_window.h"
#include "program/program.h"

namespace test {
namespace {

using test::Accept;
using test::Cp932DeckBytes;
using test::TempFolder;
using test::Started;
using test::WhenModal;

class Session {
public:
    explicit Session(const TempFolder& folder) : folder_(folder), s_(folder.Path()) {
        OnlyExplicitTicks(s_.Window());
    }

    Started& S() { return s_; }
    study::TForm1& Form() { return s_.Window().Form(); }

    void Click(const char* name) {
        QWidget* w = s_.Control(name);
        ASSERT_TRUE(w->isEnabled()) << name;
        QTest::mouseClick(w, Qt::LeftButton);
    }
    void Item(const char* name) {
        auto* a = s_.Window().MainMenu1()->findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    // The real file dialog, a tick arriving while it is open, then the name
    // typed and accepted.
    void ThroughFileDialog(const char* button, const std::string& name) {
        WhenModal<QFileDialog>([&](QFileDialog* d) {
            Tick(s_.Window());
            d->setDirectory(QString::fromStdString(folder_.Path()));
            d->selectFile(QString::fromStdString(name));
            Accept(d);
        });
        Click(button);
        BackToTheWindow();
    }
    // The real message box that `act` opens, answered with `answer`.
    void Answering(QMessageBox::StandardButton answer, const std::function<void()>& act) {
        bool shown = false;
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            shown = true;
            Tick(s_.Window());
            test::Click(box, answer);
        });
        act();
        EXPECT_TRUE(shown) << "no message box";
        BackToTheWindow();
    }
    // The offscreen platform gives the keyboard back to no one when a dialog
    // closes: as a window manager would.
    void BackToTheWindow() {
        s_.Window().activateWindow();
        QApplication::processEvents();
    }

private:
    const TempFolder& folder_;
    Started s_;
};

TEST(WholeSession, StartLoadStudyEditSaveAndExit) {
    TempFolder folder;
    folder.Write("user.txt", Cp932DeckBytes({"My cards", "4104", "Welcome", "notes"}));
    folder.Write("unit1.dat", Cp932DeckBytes({"Unit 1", "3", "20", "apple", "りんご", "a fruit|red", "book", "本", "",
                                         "cat", "猫", "an animal", "dog", "犬", "learned"}));
    folder.Write("short.dat", Cp932DeckBytes({"Short", "4", "12", "q", "a", "n"}));
    ModalWatchdog watchdog(60);
    {
        Session s(folder);
        EXPECT_EQ(s.S().TextOf("Memo1"), QStringLiteral("Welcome"));

        // Load and study: Next, answer, explanation, the display switch,
        // random order and back, the timer stepping by itself.
        s.ThroughFileDialog("Yomikomi", "unit1.dat");
        ASSERT_EQ(s.S().TextOf("Panel4"), QStringLiteral("Unit 1"));
        s.Click("Susumeru");
        s.Click("Miru");
        s.Click("Button2");
        EXPECT_EQ(s.S().TextOf("Memo3"), QStringLiteral("a fruit\nred"));
        s.Click("Button1");
        s.Item("N4");
        s.Click("Susumeru");
        s.Item("N4");
        static_cast<QComboBox*>(s.S().Control("ComboBox1"))->setEditText(QStringLiteral("2"));
        s.Click("BitBtn2");
        for (int i = 0; i < 6; ++i) Tick(s.S().Window());
        s.Click("BitBtn2");
        s.Item("K5");

        // Edit and add a card, change it, memorise card 1, swap the sides.
        s.Item("K3");
        QTest::keyClicks(s.S().Control("Memo1"), QStringLiteral("egg"));
        QTest::keyClicks(s.S().Control("Memo2"), QStringLiteral("tamago"));
        QTest::keyClicks(s.S().Control("Memo3"), QStringLiteral("food"));
        s.Answering(QMessageBox::Yes, [&] { s.Item("Add1"); });
        EXPECT_EQ(s.Form().Deck.Get(3), "egg");
        QTest::keyClicks(s.S().Control("Memo3"), QStringLiteral(" for breakfast"));
        s.Answering(QMessageBox::Yes, [&] { s.Item("Change1"); });
        s.Item("K5");
        s.Answering(QMessageBox::Yes, [&] { s.Click("Sakujo"); });
        s.Click("Button6");
        s.Click("Button6");

        // A font for box 2 through the real font dialog.
        WhenModal<QDialog>([&](QDialog* d) {
            Tick(s.S().Window());
            d->findChild<QDialogButtonBox*>(QStringLiteral("buttons"))->button(QDialogButtonBox::Ok)->click();
        });
        s.Item("K11");
        s.BackToTheWindow();

        // The About box, shown and closed.
        s.Item("K7");
        ui::TAboutBox& about = s.S().program->AboutBox();
        EXPECT_TRUE(about.isVisible());
        QTest::mouseClick(about.findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
        EXPECT_FALSE(about.isVisible());

        // A file that cannot be opened (Cancel in the Retry box).
        s.Answering(QMessageBox::Cancel, [&] { s.ThroughFileDialog("Yomikomi", "missing.dat"); });

        // Save.
        s.ThroughFileDialog("Hozon", "saved.dat");
        EXPECT_EQ(ReadBytes(folder.File("saved.dat")), s.Form().Deck.FileText());
        EXPECT_EQ(s.Form().Deck.Get(1), "3");

        // A deck that promises more cards than it holds: the error box.
        s.ThroughFileDialog("Yomikomi", "short.dat");
        s.Click("Susumeru");
        s.Answering(QMessageBox::Ok, [&] { s.Click("Susumeru"); });

        // Ctrl+X ends the program.
        s.S().Control("Memo1")->setFocus();
        QTest::keyClick(s.S().Control("Memo1"), Qt::Key_X, Qt::ControlModifier);
        EXPECT_FALSE(s.S().Window().isVisible());
    }
    EXPECT_EQ(LeftoverTemporaries(folder.Path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace test
