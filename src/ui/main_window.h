// The main window: the Qt widgets of the study window, bound to the study
// and app layers through their control and dialog interfaces.
#pragma once

#include <QList>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>

#include "app/commands.h"
#include "study/dialogs.h"
#include "study/form1.h"
#include "study/random.h"

class QAbstractButton;
class QCloseEvent;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMenuBar;
class QPushButton;
class QTimer;

namespace ui {

class TAboutBox;

// What the window needs from outside: the real dialogs at run time, scripted
// ones in tests.
struct WindowServices {
    study::IMessageBoxes* Messages = nullptr;
    app::IFileDialog* OpenDialog1 = nullptr;
    app::IFileDialog* SaveDialog1 = nullptr;
    app::IFontDialog* FontDialog1 = nullptr;
    study::IRandom* Random = nullptr;  // null: the window's own StdRandom
    std::string UserTxtFolder;         // empty: the working folder
};

// `TForm1`'s window, object name "Form1". Its controls carry the object
// names of the design ("Memo1", "Susumeru", "K12", ...), so that tests and
// the key dispatcher find them with findChild.
class MainWindow : public QMainWindow, public app::IMainWindow {
public:
    // Builds the controls with their design states, then runs FormCreate
    // through the guard (a failure there is shown and the window goes on).
    explicit MainWindow(const WindowServices& services, QWidget* parent = nullptr);
    ~MainWindow() override;

    study::TForm1& Form();
    app::FileAndFontCommands& Commands();

    // The menu bar `MainMenu1`. Each item's QAction has the object name of
    // the design and shows its shortcut after its caption; no Qt shortcut is
    // registered (the key dispatcher matches the design's shortcuts).
    QMenuBar* MainMenu1() const;
    // The Tab stops in the design's order.
    QList<QWidget*> TabStops() const;
    // `Susumeru`, the default button of the window.
    QPushButton* DefaultButton() const;
    // `Sakujo`, pressed by Alt+Q and by Q alone on a button.
    QAbstractButton* SakujoButton() const;
    // `Timer1`, ticking every 1000 ms from creation.
    QTimer* Timer1() const;

    // The About box that K7Click shows (created by start-up after this window).
    void SetAboutBox(TAboutBox* box);
    // How K7Click makes the About box when none is set yet: start-up makes
    // it after this window's first paint, or at the first K7 before then.
    void SetAboutBoxMaker(std::function<TAboutBox*()> make);

    // app::IMainWindow: closes the window, which ends the program; shows the
    // About box.
    void Close() override;
    void K7Click() override;

protected:
    // Closing the window by any route ends the program, with no question.
    void closeEvent(QCloseEvent* e) override;
    // Where a command hides or disables the control that has the focus, the
    // focus goes on to `Susumeru` (or, while it is disabled, the next enabled
    // button after it), so that Enter goes on studying; Qt would give it to
    // the next Tab stop, `Yomikomi`, whose Enter reloads the deck.
    bool focusNextPrevChild(bool next) override;
    // The same for a box that a command hides while it has the window's
    // focus, also while another window (a message box closing) is active:
    // Qt would hand the focus on only when this window is activated again,
    // and then to the next Tab stop. A file dragged over a control that
    // takes drops of its own (a box, the seconds box) is the window's drag.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A file dragged from the file manager onto any part of the window:
    // taken (as a copy, never a move) unless a modal dialog or message box
    // is open; dropped, the first file is opened as Load opens the file its
    // dialog gives. Drags of anything but files are refused here (the boxes
    // still take dropped text).
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

}  // namespace ui
