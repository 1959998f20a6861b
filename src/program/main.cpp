// Start-up of the program: the command line first (help, version, a bad
// option: told and done before anything needs a display), then the window
// system and the session bus the environment offers, the application object
// (which takes Qt's own options), the main window and the About box, and
// the message loop until the main window closes. The exit code is 0 by
// every route, also when an error escapes start-up (it is shown in the
// error box first), except for a command line that cannot be understood.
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

// What Qt is given: the program's name, the platform chosen for it (when
// one is), and the arguments before the first "--" (`qtArgc` of them, the
// name included). Lives as long as the application object.
class QtArguments {
public:
    QtArguments(char** argv, int qtArgc, const std::string& platform) : platform_(platform) {
        argv_.push_back(argv[0]);
        if (!platform_.empty()) {
            argv_.push_back(option_.data());
            argv_.push_back(platform_.data());
        }
        argv_.insert(argv_.end(), argv + 1, argv + qtArgc);
        argc_ = static_cast<int>(argv_.size());
        argv_.push_back(nullptr);
    }
    int& Argc() { return argc_; }
    char** Argv() { return argv_.data(); }

private:
    std::string option_ = "-platform";
    std::string platform_;
    std::vector<char*> argv_;
    int argc_ = 0;
};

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
    karteva::BesideApplication beside;
    QtArguments qtArguments(argv, ArgumentsForQt(argc, argv),
                            karteva::ChooseQtPlatformOfEnvironment(karteva::NamesQtPlatform(args)));
    QApplication application(qtArguments.Argc(), qtArguments.Argv());
    try {
        karteva::SetUpApplication(application);
        beside.Joined();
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
