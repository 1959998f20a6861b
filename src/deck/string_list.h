// The line list that holds a deck (and user.txt).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "deck/code_page.h"
#include "deck/list_changes.h"
#include "deck/detail/line_index.h"
#include "deck/detail/line_scan.h"

namespace deck {

// An ordered list of byte-string lines (code page 932 or UTF-8: the list
// keeps bytes, whatever they are). Lines hold no CR,
// LF or NUL: the file reader cuts there, and Put, Add and Insert leave such
// bytes out of what they are given (written back, they would end the line,
// or at a NUL the whole file, at the next load).
// Every index outside its range raises EListError and leaves the list as it
// was.
//
// A loaded file's bytes are held once, as read; each line is an entry of
// the index that tells where its bytes start. Lines put, added or inserted
// are held apart, one string each. Moving and exchanging lines moves
// entries only, and the index keeps room to grow, so that no edit copies
// the list's lines.
class TStringList {
public:
    int Count() const;
    std::string Get(int i) const;            // 0 <= i < Count
    // Line i without a copy, valid until the list next changes.
    std::string_view View(int i) const;      // 0 <= i < Count
    void Put(int i, std::string s);          // 0 <= i < Count
    void Add(std::string s);
    void Insert(int i, std::string s);       // 0 <= i <= Count
    // Inserts the lines before line i, in their order: what Insert at i of
    // each of them, the last first, gives, with one shift of the later lines.
    void InsertLines(int i, std::span<const std::string> lines);  // 0 <= i <= Count
    void Delete(int i);                      // 0 <= i < Count
    // Moves the `count` lines from line `from` on so that the first of them
    // is line `to` afterwards; the lines between close the gap. Before
    // anything moves, raises EListError with the first of the lines from
    // `from` to `from` + `count` - 1 that is outside the list, then with
    // `count` when it is negative, then with `to` unless
    // 0 <= to <= Count - count.
    void Move(int from, int count, int to);
    // Exchanges lines i and j.                  0 <= i, j < Count
    void Exchange(int i, int j);
    // Exchanges lines i and i + 1 for i = first, first + step, ... while
    // i < Count - 1 (first >= 0, step > 0): one change, however many pairs.
    void ExchangePairs(int first, int step);
    void Clear();

    // Replaces all lines by those of the file at `path` (a path in the file
    // system's own encoding). Raises EFOpenError, leaving the list alone,
    // when the file cannot be opened or read. The old lines are let go once
    // the file is read and its lines indexed.
    void LoadFromFile(const std::string& path);
    // The code page of the text last loaded (DetectCodePage); code page 932
    // before any. Editing the lines does not change it.
    CodePage FileCodePage() const { return fileCodePage_; }
    // Writes every line followed by CR LF. The file is replaced atomically:
    // on EFCreateError or EWriteError the old file keeps its bytes.
    void SaveToFile(const std::string& path) const;

    // Cuts file bytes into lines by the deck file's rules (CR, LF, CR LF and
    // LF CR ends; NUL ends the text; no empty line for a final break).
    static std::vector<std::string> SplitFileText(const std::string& bytes);
    // The bytes SaveToFile writes.
    std::string FileText() const;

    // Who is told of every change from now on (null: nobody). A copy of
    // the list tells nobody; assigning a list keeps the listener it had.
    void SetListener(IListChanges* listener) { listener_.to = listener; }
    // The text of the file last loaded, as read (up to its first NUL, which
    // a NUL always follows), shared and never changed; null when the lines
    // were not loaded from a file.
    std::shared_ptr<const char[]> LoadedText() const { return text_; }

    // A copy of every line, for comparing small lists.
    std::vector<std::string> Lines() const;
    // The same lines in the same order, wherever each is held.
    bool operator==(const TStringList& other) const;

private:
    void CheckIndex(int i, int limit) const;
    std::string_view LineAt(detail::LineRef ref) const {
        if (ref.edited) return edits_[ref.at];
        const char* const start = text_.get() + ref.at;
        return {start, detail::LineLength(start)};
    }
    // Number of bytes SaveToFile writes.
    std::size_t FileSize() const { return fileBytes_; }
    // The bytes a line adds to what SaveToFile writes.
    static std::size_t FileBytesOf(std::string_view line) { return line.size() + 2; }
    // Edited lines: `n` slots made ready for StoreEdited (free ones first),
    // so that storing cannot fail.
    std::vector<detail::LineRef> ReserveSlots(std::size_t n);
    void StoreEdited(detail::LineRef slot, std::string line) noexcept;
    // Inserts lines that hold no CR, LF or NUL; i is checked.
    void InsertCleaned(int i, std::span<std::string> lines);
    void FreeSlot(detail::LineRef ref) noexcept;
    void ReleaseLines() noexcept;

    // The loaded file's bytes followed by kTextPadding NUL bytes; shared by
    // copies of the list, never changed.
    std::shared_ptr<const char[]> text_;
    // Lines put, added or inserted since, by slot; a slot no entry refers to
    // is empty and listed in freeSlots_ (which Delete gives room for every
    // slot before it frees one, so that freeing cannot fail).
    std::vector<std::string> edits_;
    std::vector<std::uint32_t> freeSlots_;
    detail::LineIndex index_;
    // What SaveToFile writes, in bytes: kept by every change, so that a
    // save knows it without a walk over the lines.
    std::size_t fileBytes_ = 0;
    // The first lines, as many as this, are the loaded text's first lines,
    // in their order, unedited, and each ends in CR LF there: a save writes
    // their bytes as they stand without looking at them. A change at line i
    // lowers it to i at most.
    std::size_t asLoaded_ = 0;
    void ChangedFrom(std::size_t i) { asLoaded_ = std::min(asLoaded_, i); }
    CodePage fileCodePage_ = CodePage::Cp932;
    struct Listener {
        IListChanges* to = nullptr;
        Listener() = default;
        Listener(const Listener&) noexcept {}
        Listener& operator=(const Listener&) noexcept { return *this; }
    } listener_;
};

// The whole file at `path` as bytes, read as LoadFromFile reads it (open
// rules and errors included: EFOpenError when it cannot be opened or read).
// At most `maxBytes` of them: a caller that needs only the start of a file
// does not hold all of a huge one (or fail to).
std::string ReadFileBytes(const std::string& path, std::size_t maxBytes = std::string::npos);

}  // namespace deck
