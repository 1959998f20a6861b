// Turns a table of the program's texts, written in UTF-8 as a person reads
// them, into a header that holds each text as its code-page-932 bytes and as
// its UTF-8 bytes (a deck::ProgramText):
//
//   texts_gen <table> <header>
//
// The table: a line "namespace <name>" first; then, for each text, its
// comment lines ("// ...") and a line `kName = "text"` (escapes \" \\ \r \n
// \t). Blank lines are kept. A character the code page cannot hold, or a
// line of any other form, fails the build with the table's line number.
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string ToCp932(const std::string& utf8) {
    iconv_t cd = ::iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw Failure("iconv has no CP932");
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    const std::size_t r = ::iconv(cd, &in, &inLeft, &o, &outLeft);
    const int e = errno;
    ::iconv_close(cd);
    if (r == static_cast<std::size_t>(-1) || inLeft != 0) {
        throw Failure(e == EILSEQ ? "a character code page 932 cannot hold" : "not UTF-8");
    }
    out.resize(out.size() - outLeft);
    return out;
}

// The text between the quotes of `"..."`, its escapes undone.
std::string Unquote(const std::string& quoted) {
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') {
        throw Failure("the text must stand in double quotes");
    }
    std::string out;
    for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
        char c = quoted[i];
        if (c == '"') throw Failure("a quote inside the text must be written \\\"");
        if (c == '\\') {
            if (i + 2 >= quoted.size()) throw Failure("an escape at the end of the text");
            switch (quoted[++i]) {
                case '"': c = '"'; break;
                case '\\': c = '\\'; break;
                case 'r': c = '\r'; break;
                case 'n': c = '\n'; break;
                case 't': c = '\t'; break;
                default: throw Failure("an escape other than \\\" \\\\ \\r \\n \\t");
            }
        }
        out += c;
    }
    return out;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A C++ string literal of the bytes: printable ASCII as it is, the rest as
// \x escapes; a literal is split where a hex digit follows an escape.
std::string Literal(const std::string& bytes) {
    std::string out = "\"";
    bool afterHex = false;
    for (unsigned char b : bytes) {
        const bool printable = b >= 0x20 && b < 0x7F && b != '"' && b != '\\';
        if (printable) {
            if (afterHex && IsHexDigit(static_cast<char>(b))) out += "\" \"";
            out += static_cast<char>(b);
            afterHex = false;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
            afterHex = true;
        }
    }
    return out + "\"";
}

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

std::string Generate(std::istream& table, const std::string& tableName) {
    std::ostringstream out;
    out << "// Made by texts_gen from " << tableName << ": edit that table, not this file.\n"
        << "#pragma once\n\n#include \"deck/program_text.h\"\n\n";
    std::string line;
    std::string ns;
    int number = 0;
    while (std::getline(table, line)) {
        ++number;
        try {
            const std::string t = Trim(line);
            if (ns.empty()) {
                if (t.empty() || t.starts_with("//")) {
                    out << t << '\n';
                    continue;
                }
                if (!t.starts_with("namespace ")) throw Failure("the table starts with its namespace");
                ns = Trim(t.substr(10));
                out << "namespace " << ns << " {\n";
                continue;
            }
            if (t.empty() || t.starts_with("//")) {
                out << t << '\n';
                continue;
            }
            const auto eq = t.find('=');
            if (eq == std::string::npos) throw Failure("a text is written kName = \"text\"");
            const std::string name = Trim(t.substr(0, eq));
            if (name.empty() || name[0] != 'k') throw Failure("a text's name starts with k");
            const std::string utf8 = Unquote(Trim(t.substr(eq + 1)));
            out << "inline constexpr ::deck::ProgramText " << name << "{" << Literal(ToCp932(utf8)) << ", "
                << Literal(utf8) << "};\n";
        } catch (const Failure& f) {
            throw Failure(tableName + ":" + std::to_string(number) + ": " + f.what());
        }
    }
    if (ns.empty()) throw Failure(tableName + ": no namespace");
    out << "\n}  // namespace " << ns << '\n';
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: texts_gen <table> <header>\n";
        return 2;
    }
    try {
        std::ifstream table(argv[1], std::ios::binary);
        if (!table) throw Failure(std::string("cannot read ") + argv[1]);
        const std::string header = Generate(table, argv[1]);
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << header;
        if (!out.flush()) throw Failure(std::string("cannot write ") + argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "texts_gen: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
