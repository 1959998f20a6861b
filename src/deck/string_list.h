// The line list that holds a deck (and user.txt).
#pragma once

#include <string>
#include <vector>

namespace deck {

// An ordered list of byte-string lines in code page 932. Lines hold no CR,
// LF or NUL: the file reader cuts there, and Put, Add and Insert leave such
// bytes out of what they are given (written back, they would end the line,
// or at a NUL the whole file, at the next load).
// Every index outside its range raises EListError and leaves the list as it
// was.
class TStringList {
public:
    int Count() const;
    std::string Get(int i) const;            // 0 <= i < Count
    void Put(int i, std::string s);          // 0 <= i < Count
    void Add(std::string s);
    void Insert(int i, std::string s);       // 0 <= i <= Count
    void Delete(int i);                      // 0 <= i < Count
    void Clear();

    // Replaces all lines by those of the file at `path` (a path in the file
    // system's own encoding). Raises EFOpenError, leaving the list alone,
    // when the file cannot be opened or read.
    void LoadFromFile(const std::string& path);
    // Writes every line followed by CR LF. The file is replaced atomically:
    // on EFCreateError or EWriteError the old file keeps its bytes.
    void SaveToFile(const std::string& path) const;

    // Cuts file bytes into lines by the deck file's rules (CR, LF, CR LF and
    // LF CR ends; NUL ends the text; no empty line for a final break).
    static std::vector<std::string> SplitFileText(const std::string& bytes);
    // The bytes SaveToFile writes.
    std::string FileText() const;

    const std::vector<std::string>& Lines() const { return lines_; }
    bool operator==(const TStringList&) const = default;

private:
    void CheckIndex(int i, int limit) const;
    std::vector<std::string> lines_;
};

// The whole file at `path` as bytes, read as LoadFromFile reads it (open
// rules and errors included: EFOpenError when it cannot be opened or read).
// At most `maxBytes` of them: a caller that needs only the start of a file
// does not hold all of a huge one (or fail to).
std::string ReadFileBytes(const std::string& path, std::size_t maxBytes = std::string::npos);

}  // namespace deck
