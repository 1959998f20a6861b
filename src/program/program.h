// The program as start-up builds it: the application's identity and
// language, the real dialogs, the main window, the hidden About box and the
// keyboard dispatch.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "study/random.h"
#include "ui/qt_dialogs.h"

namespace ui {
class MainWindow;
class KeyDispatcher;
class TAboutBox;
}  // namespace ui

class QApplication;
class QCoreApplication;
class QTimer;

namespace app {
class UnsavedWork;
}  // namespace app

namespace karteva {

// What start-up does before the application object and beside its
// connection to the display, shared by main and the start-up benchmarks so
// that what they time is the program's own start: no session bus started
// where none runs (StartNoSessionBus), and fontconfig's configuration and
// font caches (tens of files, which the window's first text needs) read on
// a thread of their own. Make it before the application object and call
// Joined before the first font is needed: after SetUpApplication, before
// the first window.
class BesideApplication {
public:
    BesideApplication();
    ~BesideApplication();
    BesideApplication(const BesideApplication&) = delete;
    BesideApplication& operator=(const BesideApplication&) = delete;

    // Waits for the thread's work.
    void Joined();

private:
    std::thread thread_;
};

// Loads Qt's own Japanese texts (qtbase_ja from Qt's translations folder),
// so that standard buttons and dialogs speak Japanese. False when the file
// is missing; the program then runs with Qt's English texts.
bool InstallQtJapanese(QCoreApplication& app);

// The application's name "Karteva" (the window class, the taskbar entry),
// its icon, the window faces' substitutes, the proportional face for the
// desktop's text and Qt's Japanese texts. Call
// once, before any window is made. No display name is set: Qt would append
// it to every window caption, which must stay exactly as the program sets it.
void SetUpApplication(QApplication& app);

// Shows an error that escaped start-up in the error box (no owner).
void ShowStartupError(std::exception_ptr error) noexcept;

struct ProgramOptions {
    // Folder in which user.txt is looked up; empty means the working folder.
    std::string UserTxtFolder;
    // Null: the main window's own generator.
    study::IRandom* Random = nullptr;
};

class Program {
public:
    // Creates the main window (its creation runs FormCreate) and installs
    // the keyboard dispatch. The hidden About box is made, and its
    // FormCreate runs, after the main window's first paint (see Show), or
    // before anything that needs it (AboutBox, K7).
    explicit Program(const ProgramOptions& options = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Shows the main window with the focus on the first Tab stop that can
    // take it (Yomikomi), so that a first Enter opens the load dialog; once
    // it has painted, the About box is made and reads user.txt.
    void Show();

    // Opens the deck at `path` (file-system encoding) as Load does after its
    // dialog, once the main window has painted: what Load has to say (the
    // Retry box of a missing file) comes over a window on the screen, after
    // start-up's own, through the error guard of every command.
    void OpenWhenRunning(const std::string& path);

    ui::MainWindow& Window();
    // The About box, made at the first call (hidden, user.txt not read yet
    // unless start-up got that far).
    ui::TAboutBox& AboutBox();
    ui::KeyDispatcher& Keys();
    ui::QtMessageBoxes& Messages();
    // The deck's unsaved changes, kept as they are made.
    app::UnsavedWork& Unsaved();

private:
    // One of start-up's steps that show boxes of their own is over; after
    // the last, the decks kept by an earlier run are offered back.
    void StartupStepDone();
    // Offers them once no dialog, box or menu is open.
    void OfferKeptWhenFree();
    // Runs `then` from the event loop once the main window has painted.
    void WhenPainted(std::function<void()> then);
    ui::QtMessageBoxes messages_;
    ui::QtFileDialog openDialog_{ui::FileDialogKind::Open};
    ui::QtFileDialog saveDialog_{ui::FileDialogKind::Save};
    ui::QtFontDialog fontDialog_;
    std::unique_ptr<ui::MainWindow> window_;
    std::string userTxtFolder_;
    std::unique_ptr<ui::TAboutBox> aboutBox_;  // made by AboutBox()
    std::unique_ptr<ui::KeyDispatcher> keys_;
    std::unique_ptr<app::UnsavedWork> unsaved_;
    std::unique_ptr<QTimer> writeTimer_;
    std::unique_ptr<QTimer> syncTimer_;
    int startupSteps_ = 0;
    bool keptOffered_ = false;
    bool painted_ = false;
    std::vector<std::function<void()>> afterPaint_;  // until painted_
};

}  // namespace karteva
