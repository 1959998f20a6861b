/*
 * Turns the argument list into one decision, a CommandLine, that main carries out. Main first
 * passes the arguments through WithoutQtOptions, then hands the rest to ParseCommandLine; the
 * other way round, Qt's options would be reported as unknown. Both treat the first "--" as a
 * border: Qt's options are looked for only before it, and what follows it is a file. Nothing is
 * kept between calls, and only MessageLanguageOfEnvironment looks outside its parameters.
 */
#include "program/command_line.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#ifndef KARTEVA_VERSION
#error "KARTEVA_VERSION must be defined by the build (the project's version)"
#endif

namespace karteva {
namespace {

// The terminal's texts, UTF-8 in this source, one pair a message.
struct Text {
    const char* english;
    const char* japanese;
    const char* In(Language language) const {
        return language == Language::Japanese ? japanese : english;
    }
};

constexpr Text kHelp{
    "Usage: karteva [OPTION]... [FILE]\n"
    "Study a deck of question-and-answer cards. With FILE, that deck is opened\n"
    "once the window is up, as the Load command opens it.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "  --             end of the options: what follows is a file, even if it\n"
    "                 starts with \"-\"\n"
    "\n"
    "Qt's standard options (-platform, -display, -style, ...) work as well,\n"
    "before \"--\".\n",

    "使い方: karteva [オプション]... [ファイル]\n"
    "問題と答えのカードで暗記学習をします。ファイルを指定すると、ウィンドウが\n"
    "開いたあと「読込」と同じようにその問題ファイルを読み込みます。\n"
    "\n"
    "  -h, --help     このヘルプを表示して終了します\n"
    "      --version  バージョンを表示して終了します\n"
    "  --             オプションの終わり: これ以降は \"-\" で始まっていても\n"
    "                 ファイル名です\n"
    "\n"
    "\"--\" より前なら Qt の標準オプション (-platform、-display、-style など) も\n"
    "使えます。\n",
};

// KARTEVA_VERSION has to be a string literal, since it is joined to its neighbours at compile
// time.
constexpr Text kVersion{"Karteva " KARTEVA_VERSION "\n", "Karteva バージョン " KARTEVA_VERSION "\n"};

// Error messages; "%s" stands for the argument, echoed as its own bytes.
constexpr Text kUnknownOption{"karteva: unknown option '%s'", "karteva: 不明なオプションです: '%s'"};
constexpr Text kSecondFile{"karteva: only one file can be opened; '%s' is one too many",
                           "karteva: 開けるファイルは一つだけです。余分なファイル: '%s'"};
constexpr Text kEmptyFile{"karteva: the file name is empty", "karteva: ファイル名が空です"};
constexpr Text kSeeHelp{"Try 'karteva --help' for more information.\n",
                        "詳しくは 'karteva --help' を実行してください。\n"};

// Fills in the first "%s" only and does not scan the result again, so an argument that itself
// holds "%s" is echoed unchanged. With "-x", kUnknownOption gives "karteva: unknown option '-x'",
// a line break and the hint about --help. A text without "%s", such as kEmptyFile, ignores the
// argument.
CommandLine Error(Language language, const Text& what, const std::string& argument = "") {
    std::string message = what.In(language);
    if (const std::size_t at = message.find("%s"); at != std::string::npos) {
        message.replace(at, 2, argument);
    }
    message += "\n";
    message += kSeeHelp.In(language);
    return {CommandLine::Action::Error, "", message};
}

// The length test keeps a lone "-" a file name.
bool IsOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

// The options Qt 6 takes out of the command line (the application objects
// and the X11 platform), by their one-dash names; Qt reads "--name" as
// "-name".
constexpr std::string_view kQtOptionsWithValue[] = {
    "-platform", "-platformpluginpath", "-platformtheme", "-plugin",  "-qwindowgeometry",
    "-geometry", "-qwindowtitle",       "-title",         "-qwindowicon", "-icon",
    "-session",  "-style",              "-stylesheet",    "-qmljsdebugger", "-display",
    "-name",     "-visual",
};
constexpr std::string_view kQtFlags[] = {
    "-reverse", "-testability", "-widgetcount", "-qdevel", "-qdebug", "-nograb", "-dograb",
};
// Options that carry their value after "=".
constexpr std::string_view kQtJoinedOptions[] = {"-style=", "-stylesheet=", "-qmljsdebugger="};

// The name Qt reads: "--name" as "-name".
std::string_view QtName(const std::string& arg) {
    // The view points into `arg`, so it must not outlive it.
    std::string_view name(arg);
    if (name.starts_with("--")) name.remove_prefix(1);
    return name;
}

template <std::size_t N>
bool Among(std::string_view name, const std::string_view (&names)[N]) {
    for (std::string_view n : names) {
        if (name == n) return true;
    }
    return false;
}

// How many arguments Qt's option at `arg` takes, the option included; 0
// when it is none of Qt's.
int QtOptionLength(const std::string& arg) {
    // "--" has to be ruled out here, because QtName would shorten it to "-".
    if (!IsOption(arg) || arg == "--") return 0;
    const std::string_view name = QtName(arg);
    // Whole names are compared, so "-style" takes the next argument too (2), while "-style=fusion"
    // falls through to the joined forms and counts 1. "-platform=xcb" matches nothing and gives 0,
    // which leaves it to ParseCommandLine as an unknown option.
    if (Among(name, kQtOptionsWithValue)) return 2;
    if (Among(name, kQtFlags)) return 1;
    for (std::string_view joined : kQtJoinedOptions) {
        if (name.starts_with(joined)) return 1;
    }
    return 0;
}

}  // namespace

Language MessageLanguage(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        // An empty variable counts as unset, but the first one with a value decides alone: LC_ALL
        // "C" with LANG "ja_JP.UTF-8" gives English.
        if (value == nullptr || *value == '\0') continue;
        return std::string_view(value).starts_with("ja") ? Language::Japanese : Language::English;
    }
    return Language::English;
}

Language MessageLanguageOfEnvironment() {
    return MessageLanguage(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

namespace {

// Where Qt's part of the arguments ends: at the first "--".
std::size_t QtPartEnd(const std::vector<std::string>& args) {
    // Without a "--" this is args.size(), so every argument may be Qt's.
    return static_cast<std::size_t>(std::find(args.begin(), args.end(), "--") - args.begin());
}

}  // namespace

std::vector<std::string> WithoutQtOptions(const std::vector<std::string>& args) {
    const std::size_t end = QtPartEnd(args);
    std::vector<std::string> rest;
    std::size_t i = 0;
    while (i < end) {
        if (const int length = QtOptionLength(args[i])) {
            // For "-platform", "--", "x" the end is 1: the step of 2 is cut to 1, so that "--" is
            // not swallowed as the missing value.
            i = std::min(end, i + static_cast<std::size_t>(length));  // the value may be missing
        } else {
            rest.push_back(args[i++]);
        }
    }
    // "--" itself is copied too; ParseCommandLine needs it to take the later arguments as files.
    rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(end), args.end());
    return rest;
}

bool NamesQtPlatform(const std::vector<std::string>& args) {
    const std::size_t end = QtPartEnd(args);
    // Steps over values, so in "-title", "-platform" the second is a title and not an option. An
    // argument that is not Qt's has length 0 and is raised to 1, or the loop would never advance.
    for (std::size_t i = 0; i < end; i += static_cast<std::size_t>(std::max(QtOptionLength(args[i]), 1))) {
        // A "-platform" with no value before the end names no platform.
        if (QtName(args[i]) == "-platform") return i + 1 < end;
    }
    return false;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args, Language language) {
    // Points into `args`, which outlives this vector.
    std::vector<const std::string*> files;
    bool options = true;
    for (const std::string& arg : args) {
        // Only the first "--" is dropped; a second one is a file name.
        if (options && arg == "--") {
            options = false;
        } else if (options && (arg == "-h" || arg == "--help")) {
            // Returns at once, so help wins even after two files, which are counted only when the
            // loop is done.
            return {CommandLine::Action::Help, "", ""};
        } else if (options && arg == "--version") {
            return {CommandLine::Action::Version, "", ""};
        } else if (options && IsOption(arg)) {
            return Error(language, kUnknownOption, arg);
        } else {
            files.push_back(&arg);
        }
    }
    // A default CommandLine has the action Start.
    if (files.empty()) return {};
    if (files.size() > 1) return Error(language, kSecondFile, *files[1]);
    if (files[0]->empty()) return Error(language, kEmptyFile);
    return {CommandLine::Action::Open, *files[0], ""};
}

std::string HelpText(Language language) { return kHelp.In(language); }
std::string VersionText(Language language) { return kVersion.In(language); }

std::string AbsolutePath(const std::string& cwd, const std::string& path) {
    // An empty path becomes `cwd` and a slash. In either case `whole` holds at least one "/", so
    // back() below is valid.
    const std::string whole = !path.empty() && path[0] == '/' ? path : cwd + "/" + path;
    std::string result;
    std::size_t start = 0;
    while (start <= whole.size()) {
        std::size_t end = whole.find('/', start);
        if (end == std::string::npos) end = whole.size();
        const std::string_view segment(whole.data() + start, end - start);
        // With `cwd` "/home/u", "./a//b.dat" gives the segments home, u, ".", a, "" and b.dat, and
        // the result "/home/u/a/b.dat".
        if (!segment.empty() && segment != ".") {
            result += '/';
            result += segment;
        }
        // After the last segment this is size + 1, which ends the loop.
        start = end + 1;
    }
    // "deck.dat/" names a folder; the slash stays so that it is not opened
    // as the file deck.dat.
    if (result.empty() || whole.back() == '/') result += '/';
    return result;
}

}  // namespace karteva
