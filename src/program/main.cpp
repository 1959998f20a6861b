// Start-up of the program: the application object, which takes Qt's own
// options from the command line, then the rest of the command line (help,
// version, a deck to open), the main window and the About box, and the
// message loop until the main window closes. The exit code is 0 by every
// route, also when an error escapes start-up (it is shown in the error box
// first), except for a command line that cannot be understood.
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

// The arguments as the file system's own bytes: those Qt left of its part
// (`qtArgc` of them from `argv`, after Qt took its options), then the rest
// from the first "--" on.
std::vector<std::string> ArgumentsAfterQt(int qtArgc, int argc, char** argv, int restFrom) {
    std::vector<std::string> args;
    for (int i = 1; i < qtArgc; ++i) args.emplace_back(argv[i]);
    for (int i = restFrom; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
}

// The deck's path as the open dialog would give it: absolute.
std::string DeckPath(const std::string& given) {
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    if (ec) return given;  // no working folder: the path as it is
    return karteva::AbsolutePath(cwd.string(), given);
}

}  // namespace

int main(int argc, char** argv) {
    const int restFrom = ArgumentsForQt(argc, argv);
    int qtArgc = restFrom;  // Qt lowers it by the options it takes
    QApplication application(qtArgc, argv);
    const karteva::Language language = karteva::MessageLanguageOfEnvironment();
    const karteva::CommandLine command =
        karteva::ParseCommandLine(ArgumentsAfterQt(qtArgc, argc, argv, restFrom), language);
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
