// Reading and writing deck files. (First version: to be replaced by the
// atomic writer.)
#include <fstream>
#include <iterator>

#include "deck/errors.h"
#include "deck/string_list.h"

namespace deck {

std::vector<std::string> TStringList::SplitFileText(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        std::size_t start = i;
        while (i < n && bytes[i] != '\r' && bytes[i] != '\n' && bytes[i] != '\0') ++i;
        lines.emplace_back(bytes, start, i - start);
        if (i < n && bytes[i] == '\0') break;
        if (i < n && bytes[i] == '\r') ++i;
        if (i < n && bytes[i] == '\n') ++i;
    }
    return lines;
}

std::string TStringList::FileText() const {
    std::string out;
    for (const auto& l : lines_) {
        out += l;
        out += "\r\n";
    }
    return out;
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw EFOpenError(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void TStringList::LoadFromFile(const std::string& path) {
    lines_ = SplitFileText(ReadFileBytes(path));
}

void TStringList::SaveToFile(const std::string& path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw EFCreateError(path);
    std::string text = FileText();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) throw EWriteError();
}

}  // namespace deck
