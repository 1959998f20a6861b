#include "program/program.h"

#include <QApplication>
#include <QDateTime>
#include <QSessionManager>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>
#include <fontconfig/fontconfig.h>
#include <utility>

#include "app/commands.h"
#include "app/error_box.h"
#include "app/texts.h"
#include "deck/save_recovery.h"
#include "app/unsaved_work.h"
#include "program/start_environment.h"
#include "ui/about_box.h"
#include "ui/accessibility.h"
#include "ui/first_paint.h"
#include "ui/fonts.h"
#include "ui/key_dispatch.h"
#include "ui/main_window.h"
#include "ui/text_bridge.h"

namespace karteva {

BesideApplication::BesideApplication() {
    StartNoSessionBus();
    // Nothing of Qt runs on the thread: the first thread to touch Qt's
    // objects is the one Qt takes for the main thread. Fontconfig takes the
    // first configuration loaded, from either thread.
    thread_ = std::thread([] { FcInit(); });
}

BesideApplication::~BesideApplication() { Joined(); }

void BesideApplication::Joined() {
    if (thread_.joinable()) thread_.join();
}

bool InstallQtJapanese(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

void SetUpApplication(QApplication& app) {
    QCoreApplication::setApplicationName(QString::fromUtf8(app::text::kApplicationTitle.In(deck::CodePage::Utf8)));
    QGuiApplication::setDesktopFileName(QStringLiteral(KARTEVA_APP_ID));
    QApplication::setWindowIcon(ui::ApplicationIcon());
    ui::InstallFaceSubstitutes();
    ui::UseProportionalFaceForDesktopText();
    InstallQtJapanese(app);
}

void ShowStartupError(std::exception_ptr error) noexcept {
    try {
        ui::QtMessageBoxes boxes;
        const deck::CodePage cp = boxes.TextCodePage();
        boxes.ErrorBox(app::ErrorBoxText(app::MessageOf(error, cp), cp));
    } catch (...) {
        // Nothing more can be shown.
    }
}

Program::Program(const ProgramOptions& options) {
    ui::WindowServices services;
    services.Messages = &messages_;
    services.OpenDialog1 = &openDialog_;
    services.SaveDialog1 = &saveDialog_;
    services.FontDialog1 = &fontDialog_;
    services.Random = options.Random;
    services.UserTxtFolder = options.UserTxtFolder;

    window_ = std::make_unique<ui::MainWindow>(services);
    // The window lives as long as the program; closing it only hides it.
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    messages_.SetOwner(window_.get());
    openDialog_.SetOwner(window_.get());
    saveDialog_.SetOwner(window_.get());
    fontDialog_.SetOwner(window_.get());

    // The About box is not in the main window's first frame: it is made
    // once that frame is on the screen (see Show), or when K7 or anything
    // else needs it sooner (AboutBox).
    userTxtFolder_ = options.UserTxtFolder;
    window_->SetAboutBoxMaker([this] { return &AboutBox(); });
    // What a screen reader says about the controls of the main window (the
    // About box's are told when it is made).
    ui::ApplyAccessibility(*window_);

    keys_ = std::make_unique<ui::KeyDispatcher>(*window_);
    keys_->Install();

    // Each command's changes are written once it is over, and made durable
    // within a second; a logout's save request makes them durable at once.
    writeTimer_ = std::make_unique<QTimer>();
    writeTimer_->setSingleShot(true);
    writeTimer_->setInterval(0);
    syncTimer_ = std::make_unique<QTimer>();
    syncTimer_->setSingleShot(true);
    syncTimer_->setInterval(1000);
    app::UnsavedWork::Hooks hooks;
    hooks.WriteSoon = [this] { writeTimer_->start(); };
    hooks.SyncSoon = [this] {
        if (!syncTimer_->isActive()) syncTimer_->start();
    };
    hooks.Now = [] { return static_cast<std::int64_t>(QDateTime::currentMSecsSinceEpoch()); };
    unsaved_ = std::make_unique<app::UnsavedWork>(window_->Form(), std::move(hooks));
    QObject::connect(writeTimer_.get(), &QTimer::timeout, window_.get(),
                     [this] { app::Guarded(messages_, [&] { unsaved_->WritePending(); }); });
    QObject::connect(syncTimer_.get(), &QTimer::timeout, window_.get(),
                     [this] { app::Guarded(messages_, [&] { unsaved_->Sync(); }); });
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        auto flush = [this](QSessionManager&) {
            try {
                unsaved_->Sync();
            } catch (...) {
                // Reported at the next command; the session must not wait.
            }
        };
        QObject::connect(gui, &QGuiApplication::commitDataRequest, window_.get(), flush);
        QObject::connect(gui, &QGuiApplication::saveStateRequest, window_.get(), flush);
    }
}

Program::~Program() {
    unsaved_.reset();
    writeTimer_.reset();
    syncTimer_.reset();
    keys_.reset();
    window_->SetAboutBoxMaker(nullptr);
    window_->SetAboutBox(nullptr);
    aboutBox_.reset();
    window_.reset();
}

void Program::Show() {
    // Before any deck can be loaded: what a save cut off by a crash left.
    const deck::CodePage cp = messages_.TextCodePage();  // the main window's
    for (const std::string& told : deck::RecoverInterruptedSaves(cp)) messages_.ErrorBox(app::ErrorBoxText(told, cp));
    if (QWidget* first = keys_->NextTabStop(nullptr, true)) {
        first->setFocus(Qt::ActiveWindowFocusReason);
    }
    ++startupSteps_;
    ui::RunAfterFirstPaint(window_.get(), [this] {
        painted_ = true;
        AboutBox().RunFormCreate();
        StartupStepDone();
        for (std::function<void()>& then : std::exchange(afterPaint_, {})) then();
    });
    window_->show();
}

void Program::StartupStepDone() {
    if (--startupSteps_ > 0 || keptOffered_) return;
    keptOffered_ = true;
    QTimer::singleShot(0, window_.get(), [this] { OfferKeptWhenFree(); });
}

void Program::OfferKeptWhenFree() {
    // Never inside a command that waits for a dialog or box the person
    // opened meanwhile: the deck it works on must stay.
    if (app::RunningHandlers() > 0 || QApplication::activeModalWidget() != nullptr ||
        QApplication::activePopupWidget() != nullptr) {
        QTimer::singleShot(50, window_.get(), [this] { OfferKeptWhenFree(); });
        return;
    }
    app::Guarded(messages_, [&] { unsaved_->OfferKept(window_->Commands(), messages_); });
}

void Program::WhenPainted(std::function<void()> then) {
    if (painted_) QTimer::singleShot(0, window_.get(), std::move(then));
    else afterPaint_.push_back(std::move(then));
}

void Program::OpenWhenRunning(const std::string& path) {
    ++startupSteps_;
    WhenPainted([this, path] {
        // Whatever the About box's start-up has to say comes first.
        AboutBox().RunFormCreate();
        app::Guarded(messages_, [&] { window_->Commands().OpenFile(path); });
        StartupStepDone();
    });
}

ui::MainWindow& Program::Window() { return *window_; }
ui::TAboutBox& Program::AboutBox() {
    if (!aboutBox_) {
        // Hidden; it reads user.txt at RunFormCreate.
        aboutBox_ = std::make_unique<ui::TAboutBox>(messages_, userTxtFolder_, window_.get(),
                                                    ui::TAboutBox::Start::Later);
        ui::ApplyAccessibility(*aboutBox_);
        window_->SetAboutBox(aboutBox_.get());
    }
    return *aboutBox_;
}
ui::KeyDispatcher& Program::Keys() { return *keys_; }
ui::QtMessageBoxes& Program::Messages() { return messages_; }
app::UnsavedWork& Program::Unsaved() { return *unsaved_; }

}  // namespace karteva
