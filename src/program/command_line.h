// The command line: `karteva [OPTION]... [FILE]`, read without Qt's own
// options (-platform, -display, -style, ...), before the application object
// exists. Pure functions, no Qt: what to do is decided here, main does it.
//
// The texts printed to the terminal are UTF-8, in Japanese or English by the
// locale; a file name and an unknown option are echoed as their own bytes.
#pragma once

#include <string>
#include <vector>

namespace karteva {

// Exit code of a command line that cannot be understood.
inline constexpr int kUsageErrorExit = 2;

enum class Language { English, Japanese };

// The language of the messages: Japanese when the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty starts with "ja". Null
// means unset.
Language MessageLanguage(const char* lcAll, const char* lcMessages, const char* lang);

// The same, from the process's environment.
Language MessageLanguageOfEnvironment();

struct CommandLine {
    enum class Action {
        Start,    // no file: start as usual
        Open,     // start, then open `path`
        Help,     // print HelpText to stdout, exit 0
        Version,  // print VersionText to stdout, exit 0
        Error,    // print `message` to stderr, exit kUsageErrorExit
    };
    Action action = Action::Start;
    std::string path;     // Open: the file, as given
    std::string message;  // Error: what is wrong, and where to look for help

    friend bool operator==(const CommandLine&, const CommandLine&) = default;
};

// The arguments without Qt's own options: those before the first "--" that
// Qt takes (-platform NAME, -display NAME, -style=NAME, -reverse, ...; also
// written with two dashes, as Qt accepts them), each with its value. What
// is left is what ParseCommandLine reads, so that help, the version and a
// bad option are told before anything needs the window system.
std::vector<std::string> WithoutQtOptions(const std::vector<std::string>& args);

// Whether the arguments name Qt's platform (-platform NAME before "--").
bool NamesQtPlatform(const std::vector<std::string>& args);

// Reads the arguments after the program's name. -h and --help, --version:
// the first of them decides, unless an unknown option comes before it. At
// most one FILE, and not an empty one; "--" ends the options, after it every
// argument is a file; "-" alone is a file name too.
CommandLine ParseCommandLine(const std::vector<std::string>& args, Language language);

std::string HelpText(Language language);
std::string VersionText(Language language);

// `path` made absolute against the folder `cwd` (itself absolute), as the
// open dialog gives it: "." segments and repeated "/" dropped, ".." kept
// (a link may lie before it). The bytes of the names are kept as they are.
std::string AbsolutePath(const std::string& cwd, const std::string& path);

}  // namespace karteva
