// The keyboard after a dialog: once any box or dialog has closed, however
// it was answered, the window that opened it is active again with the
// keyboard where it was; a minimised one is left minimised, and a dialog
// that a box opened over keeps the keyboard itself.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "app/commands.h"
#include "dialogs_support.h"
#include "keys_support.h"
#include "ui/qt_dialogs.h"

namespace test {
namespace {

using ui::FileDialogKind;
using ui::QtFileDialog;
using ui::QtFontDialog;
using ui::QtMessageBoxes;

// Answers the next box with a key, once it is the active window.
void AnswerBoxByKey(Qt::Key key) {
    WhenModal<QMessageBox>([key](QMessageBox* box) {
        ASSERT_TRUE(BecomesActive(box));
        PressKey(box, key);
    });
}

// One way of opening a dialog over `owner` and closing it.
struct Case {
    const char* what;
    std::function<void(QWidget* owner, const TempFolder& folder)> openAndClose;
};

void Confirm(QWidget* owner, QMessageBox::StandardButton answer) {
    QtMessageBoxes boxes;
    boxes.SetOwner(owner);
    WhenModal<QMessageBox>([answer](QMessageBox* box) { Click(box, answer); });
    boxes.Confirm("x", "y");
}

// Opens a file dialog on the sample deck and closes it with `key`; whether
// it gave a path.
bool CloseFileDialogByKey(QWidget* owner, const TempFolder& folder, FileDialogKind kind,
                          Qt::Key key) {
    QtFileDialog dialog(kind);
    dialog.SetOwner(owner);
    WhenModal<QFileDialog>([key](QFileDialog* d) {
        ASSERT_TRUE(BecomesActive(d));
        PressKey(d, key);
    });
    return dialog.Execute(folder.File("unit1.dat")).has_value();
}

void SaveOverTheDeck(QWidget* owner, const TempFolder& folder) {
    QtFileDialog dialog(FileDialogKind::Save);
    dialog.SetOwner(owner);
    bool asked = false;
    WhenModal<QFileDialog>([&](QFileDialog* d) {
        ASSERT_TRUE(BecomesActive(d));
        WhenModal<QMessageBox>([&](QMessageBox* question) {
            asked = true;
            Click(question, QMessageBox::Yes);
        });
        PressKey(d, Qt::Key_Return);
    });
    EXPECT_TRUE(dialog.Execute(folder.File("unit1.dat")).has_value());
    EXPECT_TRUE(asked) << "no question before replacing the deck";
}

void ChooseFont(QWidget* owner, Qt::Key closingKey) {
    QtFontDialog dialog;
    dialog.SetOwner(owner);
    WhenModal<QDialog>([closingKey](QDialog* d) {
        ASSERT_TRUE(BecomesActive(d));
        PressKey(d, closingKey);
    });
    dialog.Execute(app::DefaultDialogFont());
}

const Case kCases[] = {
    {"confirmation, Yes", [](QWidget* o, const TempFolder&) { Confirm(o, QMessageBox::Yes); }},
    {"confirmation, Cancel", [](QWidget* o, const TempFolder&) { Confirm(o, QMessageBox::Cancel); }},
    {"retry box, Escape",
     [](QWidget* o, const TempFolder&) {
         QtMessageBoxes boxes;
         boxes.SetOwner(o);
         AnswerBoxByKey(Qt::Key_Escape);
         EXPECT_EQ(boxes.RetryCancel("x", "ok"), study::Answer::Cancel);
     }},
    {"error box, Enter",
     [](QWidget* o, const TempFolder&) {
         QtMessageBoxes boxes;
         boxes.SetOwner(o);
         AnswerBoxByKey(Qt::Key_Return);
         boxes.ErrorBox("x");
     }},
    {"open dialog, Enter on a name",
     [](QWidget* o, const TempFolder& folder) {
         EXPECT_TRUE(CloseFileDialogByKey(o, folder, FileDialogKind::Open, Qt::Key_Return));
     }},
    {"save dialog, its own replace question answered Yes", SaveOverTheDeck},
    {"save dialog, Escape",
     [](QWidget* o, const TempFolder& folder) {
         EXPECT_FALSE(CloseFileDialogByKey(o, folder, FileDialogKind::Save, Qt::Key_Escape));
     }},
    {"font dialog, Enter", [](QWidget* o, const TempFolder&) { ChooseFont(o, Qt::Key_Return); }},
    {"font dialog, Escape", [](QWidget* o, const TempFolder&) { ChooseFont(o, Qt::Key_Escape); }},
};

TEST(DialogKeyboard, TheOwnerHasTheKeyboardAgainAfterEveryKindOfDialog) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        SampleDeck(folder);
        OwnerWindow owner;
        c.openAndClose(&owner.Window(), folder);
        EXPECT_TRUE(QTest::qWaitFor([&] { return owner.HasKeyboard(); }))
            << "active: " << QApplication::activeWindow();
    }
}

// A minimised owner is not brought back by a box that closes (a timer tick
// may report an error while the window is down).
TEST(DialogKeyboard, AMinimisedOwnerStaysMinimised) {
    OwnerWindow owner;
    owner.Window().showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return owner.Window().isMinimized(); }));
    Confirm(&owner.Window(), QMessageBox::Yes);
    QCoreApplication::processEvents();
    EXPECT_TRUE(owner.Window().isMinimized());
    EXPECT_NE(QApplication::activeWindow(), &owner.Window());
}

// A box that comes up over an open dialog (an error from a timer tick while
// Load's dialog waits) gives the keyboard back to that dialog, not to the
// window the dialog blocks.
TEST(DialogKeyboard, ABoxOverAnOpenDialogGivesTheKeyboardBackToTheDialog) {
    TempFolder folder;
    SampleDeck(folder);
    OwnerWindow owner;
    QtFileDialog dialog(FileDialogKind::Open);
    dialog.SetOwner(&owner.Window());
    QtMessageBoxes boxes;
    boxes.SetOwner(&owner.Window());
    bool dialogHadTheKeyboard = false;
    WhenModal<QFileDialog>([&](QFileDialog* d) {
        ASSERT_TRUE(BecomesActive(d));
        AnswerBoxByKey(Qt::Key_Return);
        boxes.ErrorBox("x");
        dialogHadTheKeyboard = BecomesActive(d);
        d->reject();
    });
    dialog.Execute(folder.File("unit1.dat"));
    EXPECT_TRUE(dialogHadTheKeyboard);
    EXPECT_TRUE(QTest::qWaitFor([&] { return owner.HasKeyboard(); }));
}

// The font dialog's own word about a size it cannot take leaves the
// keyboard with the font dialog, in the size box.
TEST(DialogKeyboard, TheFontDialogHasTheKeyboardAgainAfterItsSizeWarning) {
    OwnerWindow owner;
    QtFontDialog dialog;
    dialog.SetOwner(&owner.Window());
    bool backInTheSizeBox = false;
    WhenModal<QDialog>([&](QDialog* d) {
        ASSERT_TRUE(BecomesActive(d));
        auto* size = d->findChild<QComboBox*>(QStringLiteral("sizeBox"));
        ASSERT_NE(size, nullptr);
        size->setEditText(QStringLiteral("0"));
        AnswerBoxByKey(Qt::Key_Return);
        PressKey(d, Qt::Key_Return);
        backInTheSizeBox = QTest::qWaitFor([&] {
            return QApplication::activeWindow() == d && QApplication::focusWidget() == size;
        });
        d->reject();
    });
    dialog.Execute(app::DefaultDialogFont());
    EXPECT_TRUE(backInTheSizeBox);
}

}  // namespace
}  // namespace test
