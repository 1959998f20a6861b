// The command line: Qt's own options left out of it, what to do for each
// form of what is left, the language of the messages, and the deck's path
// made absolute as the open dialog gives it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "program/command_line.h"

namespace karteva {

// GoogleTest finds PrintTo by argument-dependent lookup, so it stands in karteva beside
// CommandLine; inside the unnamed namespace below, that lookup would not see it.
void PrintTo(const CommandLine& c, std::ostream* os) {
    // Indexed by the value of the action, so the names must follow the order of the enum and cover
    // it.
    static const char* const kNames[] = {"Start", "Open", "Help", "Version", "Error"};
    *os << kNames[static_cast<int>(c.action)] << " path=\"" << c.path << "\" message=\"" << c.message
        << "\"";
}

namespace {

using Action = CommandLine::Action;

// The expected values are whole CommandLine objects, so a case also fails when a path or message
// is filled in that should be empty.
CommandLine Open(const std::string& path) { return {Action::Open, path, ""}; }
CommandLine Do(Action action) { return {action, "", ""}; }
// The option goes into the message byte for byte, even when it is not UTF-8, as the OptionNotUtf8
// case requires.
CommandLine UnknownOption(const std::string& option) {
    return {Action::Error, "",
            "karteva: unknown option '" + option + "'\nTry 'karteva --help' for more information.\n"};
}
CommandLine SecondFile(const std::string& file) {
    return {Action::Error, "",
            "karteva: only one file can be opened; '" + file +
                "' is one too many\nTry 'karteva --help' for more information.\n"};
}

struct ParseCase {
    // Becomes the last part of the test's name, so it must be unique in its table and hold only
    // letters, digits and underscores.
    const char* name;
    // The arguments without the program's name: an empty list means a plain start.
    std::vector<std::string> args;
    CommandLine expected;
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class Parse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parse, DecidesWhatToDo) {
    EXPECT_EQ(ParseCommandLine(GetParam().args, Language::English), GetParam().expected);
}

// A name in code page 932 bytes (not UTF-8): 単語.dat
const std::string kCp932Name = "\x92\x50\x8C\xEA.dat";

// Options are decided from left to right, and the first help, version or unknown option settles
// the result: --version --help gives Version, --bogus --help the error. Too many files give way to
// a later help option, so a.dat b.dat --help is still Help; with three files the second is named.
// Only exact spellings count, so --vers and --help=all are unknown. After the first --, whatever
// follows is a file, even a second --, while a lone - is a file without it.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, Parse,
    ::testing::Values(
        ParseCase{"Nothing", {}, Do(Action::Start)},
        ParseCase{"OneFile", {"deck.dat"}, Open("deck.dat")},
        ParseCase{"FileWithFolders", {"/home/u/decks/unit 1.dat"}, Open("/home/u/decks/unit 1.dat")},
        ParseCase{"FileNotUtf8", {kCp932Name}, Open(kCp932Name)},
        ParseCase{"ShortHelp", {"-h"}, Do(Action::Help)},
        ParseCase{"LongHelp", {"--help"}, Do(Action::Help)},
        ParseCase{"Version", {"--version"}, Do(Action::Version)},
        ParseCase{"FirstOfHelpAndVersion", {"--version", "--help"}, Do(Action::Version)},
        ParseCase{"HelpAfterAFile", {"deck.dat", "--help"}, Do(Action::Help)},
        ParseCase{"HelpBeforeAnUnknownOption", {"--help", "--bogus"}, Do(Action::Help)},
        ParseCase{"HelpAfterTwoFiles", {"a.dat", "b.dat", "--help"}, Do(Action::Help)},
        ParseCase{"UnknownLongOption", {"--bogus"}, UnknownOption("--bogus")},
        ParseCase{"UnknownShortOption", {"-x"}, UnknownOption("-x")},
        ParseCase{"UnknownBeforeHelp", {"--bogus", "--help"}, UnknownOption("--bogus")},
        ParseCase{"UnknownAfterAFile", {"deck.dat", "-q"}, UnknownOption("-q")},
        ParseCase{"HelpWithAValue", {"--help=all"}, UnknownOption("--help=all")},
        ParseCase{"AbbreviatedVersion", {"--vers"}, UnknownOption("--vers")},
        ParseCase{"OptionNotUtf8", {"--\xE9"}, UnknownOption("--\xE9")},
        ParseCase{"TwoFiles", {"a.dat", "b.dat"}, SecondFile("b.dat")},
        ParseCase{"ThreeFiles", {"a.dat", "b.dat", "c.dat"}, SecondFile("b.dat")},
        ParseCase{"EmptyFile", {""}, {Action::Error, "",
                                      "karteva: the file name is empty\n"
                                      "Try 'karteva --help' for more information.\n"}},
        ParseCase{"DashAloneIsAFile", {"-"}, Open("-")},
        ParseCase{"DashFileAfterEndOfOptions", {"--", "-x.dat"}, Open("-x.dat")},
        ParseCase{"HelpAfterEndOfOptionsIsAFile", {"--", "--help"}, Open("--help")},
        ParseCase{"SecondEndOfOptionsIsAFile", {"--", "--"}, Open("--")},
        ParseCase{"EndOfOptionsAfterTheFile", {"deck.dat", "--"}, Open("deck.dat")},
        ParseCase{"TwoFilesAroundEndOfOptions", {"a.dat", "--", "-b.dat"}, SecondFile("-b.dat")},
        ParseCase{"EndOfOptionsAlone", {"--"}, Do(Action::Start)}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Qt's options, and their values, are left out before "--", so that what
// is left tells help, the version and a bad option without Qt.
struct QtOptionsCase {
    const char* name;
    std::vector<std::string> args;
    // What remains, in its original order; -- itself stays, since ParseCommandLine still needs it
    // to read what follows as files.
    std::vector<std::string> left;
};
void PrintTo(const QtOptionsCase& c, std::ostream* os) { *os << c.name; }

class QtOptions : public ::testing::TestWithParam<QtOptionsCase> {};

TEST_P(QtOptions, AreLeftOut) { EXPECT_EQ(WithoutQtOptions(GetParam().args), GetParam().left); }

// An option that takes a value also removes the next argument, even one that looks like an option:
// -qwindowtitle --help a.dat leaves only a.dat. The exception is --, which is not taken as a
// value, so -platform -- -x.dat leaves -- -x.dat. A value joined with = takes nothing more: from
// -style=fusion -style fusion -h the first goes alone, the second with fusion, and -h is left. A
// flag has no value, so -reverse=1 is not Qt's and stays.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, QtOptions,
    ::testing::Values(
        QtOptionsCase{"None", {"deck.dat", "--version"}, {"deck.dat", "--version"}},
        QtOptionsCase{"PlatformAndItsValue", {"-platform", "offscreen", "--version"}, {"--version"}},
        QtOptionsCase{"TwoDashesAsQtReadsThem", {"--platform", "xcb", "deck.dat"}, {"deck.dat"}},
        QtOptionsCase{"ValueThatLooksLikeOurs", {"-qwindowtitle", "--help", "a.dat"}, {"a.dat"}},
        QtOptionsCase{"StyleJoinedAndApart", {"-style=fusion", "-style", "fusion", "-h"}, {"-h"}},
        QtOptionsCase{"X11Options", {"-display", ":1", "-name", "k", "-visual", "33", "-nograb", "x.dat"},
                      {"x.dat"}},
        QtOptionsCase{"Flags", {"-reverse", "-widgetcount", "--testability", "-dograb"}, {}},
        QtOptionsCase{"JoinedValues", {"-stylesheet=a.qss", "-qmljsdebugger=port:1"}, {}},
        QtOptionsCase{"WindowOptions",
                      {"-qwindowgeometry", "10x10", "-geometry", "1x1", "-title", "t", "-icon", "i.png",
                       "-qwindowicon", "j.png", "-session", "s", "-platformtheme", "gtk3", "-plugin", "p",
                       "-platformpluginpath", "/p", "-stylesheet", "b.qss"},
                      {}},
        QtOptionsCase{"ValueMissingAtTheEnd", {"deck.dat", "-platform"}, {"deck.dat"}},
        QtOptionsCase{"ValueMissingBeforeEndOfOptions", {"-platform", "--", "-x.dat"}, {"--", "-x.dat"}},
        QtOptionsCase{"AfterEndOfOptionsEverythingStays", {"--", "-reverse", "-platform", "xcb"},
                      {"--", "-reverse", "-platform", "xcb"}},
        QtOptionsCase{"LookAlikesStay", {"-platformx", "-reverse=1", "---platform", "-"},
                      {"-platformx", "-reverse=1", "---platform", "-"}},
        QtOptionsCase{"OursStay", {"-h", "--help", "--version", "--bogus"},
                      {"-h", "--help", "--version", "--bogus"}}),
    [](const ::testing::TestParamInfo<QtOptionsCase>& info) { return std::string(info.param.name); });

// What the whole command line does, Qt's options among its arguments.
TEST(ParseWithQtOptions, QtsOptionsChangeNothing) {
    // Qt's options must go first; otherwise ParseCommandLine would stop at -platform as an unknown
    // option.
    const auto parse = [](const std::vector<std::string>& args) {
        return ParseCommandLine(WithoutQtOptions(args), Language::English);
    };
    EXPECT_EQ(parse({"-platform", "offscreen", "--version"}), Do(Action::Version));
    EXPECT_EQ(parse({"-style", "fusion", "deck.dat"}), Open("deck.dat"));
    EXPECT_EQ(parse({"-display", ":0", "--bogus"}), UnknownOption("--bogus"));
    EXPECT_EQ(parse({"-reverse", "--", "-reverse"}), Open("-reverse"));
    EXPECT_EQ(parse({"--", "-reverse", "b.dat"}), SecondFile("b.dat"));
}

// Whether the command line names Qt's platform, which then is not chosen
// for it.
TEST(QtPlatformOption, IsFoundBeforeEndOfOptionsWithItsValue) {
    struct Case {
        std::vector<std::string> args;
        bool named;
    };
    // The option counts only with a value, and the value of another option does not count: in
    // -qwindowtitle -platform a.dat the window title is -platform, so no platform is named. At the
    // end, or right before --, -platform has no value. A plain search for the text would give true
    // for these.
    for (const Case& c : {Case{{"-platform", "wayland"}, true},
                          Case{{"--platform", "xcb", "deck.dat"}, true},
                          Case{{"-style", "fusion", "-platform", "offscreen"}, true},
                          Case{{}, false},
                          Case{{"deck.dat"}, false},
                          Case{{"-platform"}, false},
                          Case{{"-platform", "--", "x"}, false},
                          Case{{"--", "-platform", "xcb"}, false},
                          Case{{"-qwindowtitle", "-platform", "a.dat"}, false},
                          Case{{"-platformtheme", "gtk3"}, false}}) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(NamesQtPlatform(c.args), c.named);
    }
}

// The same errors, told in Japanese.
TEST(ParseInJapanese, ErrorsAreToldInJapanese) {
    const std::string seeHelp = "詳しくは 'karteva --help' を実行してください。\n";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    for (const Case& c : {Case{{"--bogus"}, "karteva: 不明なオプションです: '--bogus'\n" + seeHelp},
                          Case{{"a.dat", "b.dat"},
                               "karteva: 開けるファイルは一つだけです。余分なファイル: 'b.dat'\n" + seeHelp},
                          Case{{""}, "karteva: ファイル名が空です\n" + seeHelp}}) {
        SCOPED_TRACE(c.message);
        const CommandLine result = ParseCommandLine(c.args, Language::Japanese);
        EXPECT_EQ(result.action, Action::Error);
        EXPECT_EQ(result.message, c.message);
    }
    // What to do does not depend on the language.
    EXPECT_EQ(ParseCommandLine({"--", "-x.dat"}, Language::Japanese), Open("-x.dat"));
    EXPECT_EQ(ParseCommandLine({"-h"}, Language::Japanese), Do(Action::Help));
}

TEST(HelpAndVersion, SpeakTheLanguageAndNameTheOptions) {
    const std::string english = HelpText(Language::English);
    const std::string japanese = HelpText(Language::Japanese);
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // the usage line, without searching the rest.
    EXPECT_EQ(english.rfind("Usage: karteva [OPTION]... [FILE]\n", 0), 0u) << english;
    EXPECT_EQ(japanese.rfind("使い方: karteva [オプション]... [ファイル]\n", 0), 0u) << japanese;
    for (const std::string& help : {english, japanese}) {
        // The spaces in the third entry matter: a bare -- would be found inside --help and prove
        // nothing about the help for -- itself.
        for (const char* option : {"-h, --help", "--version", "--  ", "-platform"}) {
            EXPECT_NE(help.find(option), std::string::npos) << option << " missing in\n" << help;
        }
        EXPECT_EQ(help.back(), '\n');
    }
    EXPECT_EQ(VersionText(Language::English), "Karteva " KARTEVA_VERSION "\n");
    EXPECT_EQ(VersionText(Language::Japanese), "Karteva バージョン " KARTEVA_VERSION "\n");
}

struct LanguageCase {
    // In all three fields null means unset and an empty string means set to nothing; the table
    // holds both because they must be treated alike.
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    Language expected;
};

TEST(MessageLanguage, TheFirstOfLcAllLcMessagesAndLangThatIsSetDecides) {
    const Language en = Language::English;
    const Language ja = Language::Japanese;
    // The first variable that is neither null nor empty decides alone, even when it names no
    // language: LC_ALL=C gives English although LANG is ja_JP.UTF-8. With LC_ALL empty,
    // LC_MESSAGES=ja_JP.eucJP is the first with a value and gives Japanese, whatever LANG says.
    // The encoding after the dot does not matter, and jv_ID shows that a shared first letter is
    // not enough.
    for (const LanguageCase& c : {
             LanguageCase{nullptr, nullptr, nullptr, en},
             LanguageCase{nullptr, nullptr, "ja_JP.UTF-8", ja},
             LanguageCase{nullptr, nullptr, "ja", ja},
             LanguageCase{nullptr, nullptr, "en_US.UTF-8", en},
             LanguageCase{nullptr, nullptr, "jv_ID.UTF-8", en},
             LanguageCase{nullptr, nullptr, "C.UTF-8", en},
             LanguageCase{"C", nullptr, "ja_JP.UTF-8", en},
             LanguageCase{"ja_JP.UTF-8", "en_GB.UTF-8", "en_GB.UTF-8", ja},
             LanguageCase{"", "ja_JP.eucJP", "en_US.UTF-8", ja},
             LanguageCase{nullptr, "en_GB.UTF-8", "ja_JP.UTF-8", en},
             LanguageCase{"", "", "ja_JP.UTF-8", ja},
             LanguageCase{"", "", "", en},
         }) {
        SCOPED_TRACE(::testing::Message() << "LC_ALL=" << (c.lcAll ? c.lcAll : "(unset)")
                                          << " LC_MESSAGES=" << (c.lcMessages ? c.lcMessages : "(unset)")
                                          << " LANG=" << (c.lang ? c.lang : "(unset)"));
        EXPECT_EQ(MessageLanguage(c.lcAll, c.lcMessages, c.lang), c.expected);
    }
}

struct PathCase {
    std::string cwd;
    std::string path;
    std::string expected;
};

TEST(AbsolutePath, JoinsTheWorkingFolderAndKeepsTheNamesBytes) {
    // Empty parts and . parts drop out: decks//./unit 1.dat becomes decks/unit 1.dat. A .. part
    // stays, because the folder before it may be a symbolic link, and then removing both could
    // name another file. A path that is already absolute ignores the working folder but is tidied
    // in the same way. A slash at the end is kept, so deck.dat/ still asks for a folder, yet .
    // gives the working folder without one.
    for (const PathCase& c : {
             PathCase{"/home/u", "deck.dat", "/home/u/deck.dat"},
             PathCase{"/home/u", "./deck.dat", "/home/u/deck.dat"},
             PathCase{"/home/u", "decks//./unit 1.dat", "/home/u/decks/unit 1.dat"},
             PathCase{"/home/u", "../shared/deck.dat", "/home/u/../shared/deck.dat"},
             PathCase{"/home/u", "-x.dat", "/home/u/-x.dat"},
             PathCase{"/home/u", "/tmp/deck.dat", "/tmp/deck.dat"},
             PathCase{"/home/u", "//tmp/./deck.dat", "/tmp/deck.dat"},
             PathCase{"/home/u/", "deck.dat", "/home/u/deck.dat"},
             PathCase{"/", "deck.dat", "/deck.dat"},
             PathCase{"/home/u", "deck.dat/", "/home/u/deck.dat/"},
             PathCase{"/home/u", ".", "/home/u"},
             PathCase{"/", "/", "/"},
             PathCase{"/home/\x92\x50", kCp932Name, "/home/\x92\x50/" + kCp932Name},
         }) {
        SCOPED_TRACE(c.cwd + " + " + c.path);
        // Names in code page 932 must come out unchanged: a Linux file name is a string of bytes,
        // and converting it would name another file.
        EXPECT_EQ(AbsolutePath(c.cwd, c.path), c.expected);
    }
}

}  // namespace
}  // namespace karteva
