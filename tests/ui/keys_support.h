// Helpers of the keyboard, dialog and session tests: a scratch folder, the
// dialogs' answer hooks scripted for one test, the started program, and a
// way to act on a modal dialog once its nested event loop runs.
#pragma once

#include "support/temp_folder.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeySequence>
#include <QMessageBox>
#include <QString>
#include <QWidget>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "study/font.h"
#include "program/program.h"
#include "ui/qt_dialogs.h"

namespace test {

// A fresh folder, removed with its contents at the end of the test.

// Deck lines given as UTF-8, written in code page 932 with CR LF.
std::string Cp932DeckBytes(const std::vector<std::string>& utf8Lines);

// The sample deck of the tests: "Unit 1", two unlearned cards and one
// memorised card.
std::string SampleDeck(const TempFolder& folder);

// Sets the answer hooks of all three dialog classes for the life of the
// object. Message boxes are recorded and answered from `answers` (a box
// with nothing queued fails the test and is answered NoButton); file
// dialogs from `paths` (nothing queued: Cancel, and a failure).
class Script {
public:
    Script();
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    std::deque<QMessageBox::StandardButton> answers;
    std::vector<ui::MessageBoxRequest> boxes;

    std::deque<std::optional<std::string>> paths;
    std::vector<ui::FileDialogRequest> fileRequests;

    std::deque<std::optional<study::FontSpec>> fonts;

    // Captions of the boxes shown so far.
    std::vector<QString> Captions() const;
};

// The program as start-up builds it, shown, its window active, the About
// box's reading of user.txt done.
struct Started {
    explicit Started(const std::string& userTxtFolder);
    ~Started();

    std::unique_ptr<karteva::Program> program;

    ui::MainWindow& Window() const;
    QWidget* Control(const char* name) const;
    // Text of a box (without the line break that ends it), a button, a
    // label or the combo box's edit.
    QString TextOf(const char* name) const;
};

// Gives `w` the keyboard focus; fails the test when it does not take it.
void FocusOn(QWidget* w);

// A key typed where the focus is.
void Type(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);

// Runs `act` once the event loop of a modal dialog of type T is running
// (from within it), or fails the test when none opens.
void WhenModal(const std::function<void(QWidget*)>& act, const char* className);

template <class T>
void WhenModal(const std::function<void(T*)>& act) {
    WhenModal([act](QWidget* w) { act(static_cast<T*>(w)); }, T::staticMetaObject.className());
}

// Presses the Open or Save button of a file dialog, as a click would.
void Accept(QFileDialog* d);

// The standard button of a message box, for clicking it.
void Click(QMessageBox* box, QMessageBox::StandardButton which);

// Counts the key presses, other than of Ctrl, Shift and Alt themselves, that
// reach a widget (after the application's filters).
class KeySpy : public QObject {
public:
    explicit KeySpy(QWidget* w);
    ~KeySpy() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    int presses = 0;

private:
    QWidget* w_;
};

}  // namespace test
