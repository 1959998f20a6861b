// Renders the main window as a person sees it after loading the sample deck
// and revealing the first answer, for the documentation:
//   main_window_screenshot <sample folder> <output.png> [start.png]
// The optional third file gets the window as it opens, before Load.
#include <QAbstractButton>
#include <QApplication>
#include <QPixmap>
#include <QTest>
#include <cstdio>
#include <optional>
#include <string>

#include "app/commands.h"
#include "study/dialogs.h"
#include "ui/main_window.h"

namespace {

// Answers every question with Cancel, so the run never waits for a person. An error box only
// prints to stderr and the run goes on, so it does not change the exit code by itself.
class NoMessages : public study::IMessageBoxes {
public:
    study::Answer Confirm(const std::string&, const std::string&) override {
        return study::Answer::Cancel;
    }
    study::Answer RetryCancel(const std::string&, const std::string&) override {
        return study::Answer::Cancel;
    }
    void ErrorBox(const std::string& text) override {
        std::fprintf(stderr, "error box: %s\n", text.c_str());
    }
};

// Gives the same path on each call and never an empty optional, so a load never looks cancelled.
class OneFile : public app::IFileDialog {
public:
    explicit OneFile(std::string path) : path_(std::move(path)) {}
    std::optional<std::string> Execute(const std::string&) override { return path_; }

private:
    std::string path_;
};

void Click(ui::MainWindow& w, const char* name) {
    auto* b = w.findChild<QAbstractButton*>(QLatin1String(name));
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

bool Save(ui::MainWindow& w, const char* path) {
    // Runs the pending events first, so that updates queued by the clicks are in the picture.
    QApplication::processEvents();
    return w.grab().save(QString::fromLocal8Bit(path), "PNG");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <sample folder> <output.png> [start.png]\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Karteva"));
    const std::string folder = argv[1];
    // The services hold plain pointers to these two objects. Declared before the window, they are
    // destroyed after it.
    NoMessages messages;
    OneFile open(folder + "/sample.dat");
    ui::WindowServices services;
    services.Messages = &messages;
    services.OpenDialog1 = &open;
    services.UserTxtFolder = folder;
    ui::MainWindow window(services);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;
    // This picture must be taken before the clicks below change the window. A picture that cannot
    // be written ends the run with 1; wrong usage gives 2.
    if (argc > 3 && !Save(window, argv[3])) return 1;
    Click(window, "Yomikomi");
    Click(window, "Susumeru");
    Click(window, "Miru");
    return Save(window, argv[2]) ? 0 : 1;
}
