// Start-up of the program: the application object, the main window and the
// About box, and the message loop until the main window closes. The exit
// code is 0 by every route, also when an error escapes start-up (it is
// shown in the error box first).
#include <QApplication>
#include <exception>

#include "program/program.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    try {
        karteva::SetUpApplication(application);
        karteva::Program program;
        program.Show();
        QApplication::exec();
    } catch (...) {
        karteva::ShowStartupError(std::current_exception());
    }
    return 0;
}
