// Renders the program's two windows as a person sees them, for checking the
// look at a scale factor (run with QT_SCALE_FACTOR=2 under xvfb-run) and
// for the documentation:
//   desktop_screenshot <sample folder> <main.png> <about.png>
// The main window shows the sample deck's first card with its answer; the
// About box shows the sample folder's user.txt. Each picture is taken at the
// screen's density (twice the size at a scale factor of 2).
#include <QAbstractButton>
#include <QApplication>
#include <QPixmap>
#include <QTest>
#include <cstdio>
#include <optional>
#include <string>

#include "ui/about_box.h"
#include "ui/main_window.h"
#include "program/program.h"
#include "ui/qt_dialogs.h"

namespace {

void Click(ui::MainWindow& w, const char* name) {
    auto* b = w.findChild<QAbstractButton*>(QLatin1String(name));
    if (b != nullptr) QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

bool Save(QWidget& w, const char* path) {
    QApplication::processEvents();
    const QPixmap shot = w.grab();
    std::printf("%s: %dx%d at device pixel ratio %g\n", path, shot.width(), shot.height(),
                shot.devicePixelRatio());
    return shot.save(QString::fromLocal8Bit(path), "PNG");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <sample folder> <main.png> <about.png>\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    karteva::SetUpApplication(app);
    const std::string folder = argv[1];
    ui::QtFileDialog::SetNextAnswer(
        [&folder](const ui::FileDialogRequest&) -> std::optional<std::string> {
            return folder + "/sample.dat";
        });
    ui::QtMessageBoxes::SetNextAnswer([](const ui::MessageBoxRequest& r) {
        std::fprintf(stderr, "message box: %s\n", r.text.toLocal8Bit().constData());
        return QMessageBox::Cancel;
    });

    int result = 1;
    {
        karteva::Program program(karteva::ProgramOptions{folder, nullptr});
        program.Show();
        ui::MainWindow& window = program.Window();
        if (QTest::qWaitForWindowExposed(&window)) {
            Click(window, "Yomikomi");
            Click(window, "Susumeru");
            Click(window, "Miru");
            const bool mainSaved = Save(window, argv[2]);
            window.K7Click();
            const bool aboutShown = QTest::qWaitForWindowExposed(&program.AboutBox());
            result = mainSaved && aboutShown && Save(program.AboutBox(), argv[3]) ? 0 : 1;
        }
    }
    ui::QtFileDialog::SetNextAnswer(nullptr);
    ui::QtMessageBoxes::SetNextAnswer(nullptr);
    return result;
}
