// Start-up of the program: the command line first (help, version, a bad
// option: told and done before anything needs a display), then the session
// bus the environment offers, the application object (which takes Qt's own
// options), the main window and the About box, and the message loop until
// the main window closes. The exit code is 0 by every route, also when an
// error escapes start-up (it is shown in the error box first), except for a
// command line that cannot be understood.
#include <QApplication>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "program/command_line.h"
#include "program/program.h"
#include "program/start_environment.h"

namespace {

// How many arguments, the program's name included, Qt may see: those before
// the first "--". Qt takes its options wherever they stand; what follows
// "--" is a file even where it reads like one of them.
int ArgumentsForQt(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--") return i;
    }
    return argc;
}

// The arguments after the program's name, as the file system's own bytes.
std::vector<std::string> Arguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

// The deck's path as the open dialog would give it: absolute.
std::string DeckPath(const std::string& given) {
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    if (ec) return given;  // no working folder: the path as it is
    return karteva::AbsolutePath(cwd.string(), given);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = Arguments(argc, argv);
    const karteva::Language language = karteva::MessageLanguageOfEnvironment();
    const karteva::CommandLine command =
        karteva::ParseCommandLine(karteva::WithoutQtOptions(args), language);
    switch (command.action) {
    case karteva::CommandLine::Action::Help:
        std::fputs(karteva::HelpText(language).c_str(), stdout);
        return 0;
    case karteva::CommandLine::Action::Version:
        std::fputs(karteva::VersionText(language).c_str(), stdout);
        return 0;
    case karteva::CommandLine::Action::Error:
        std::fputs(command.message.c_str(), stderr);
        return karteva::kUsageErrorExit;
    case karteva::CommandLine::Action::Start:
    case karteva::CommandLine::Action::Open:
        break;
    }
    karteva::StartNoSessionBus();
    int qtArgc = ArgumentsForQt(argc, argv);  // Qt lowers it by the options it takes
    QApplication application(qtArgc, argv);
    try {
        karteva::SetUpApplication(application);
        karteva::Program program;
        program.Show();
        if (command.action == karteva::CommandLine::Action::Open) {
            program.OpenWhenRunning(DeckPath(command.path));
        }
        QApplication::exec();
    } catch (...) {
        karteva::ShowStartupError(std::current_exception());
    }
    return 0;
}
