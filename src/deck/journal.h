// The journal of a deck's unsaved changes: a file that starts with where
// the deck came from, then holds one frame per batch of changes, each frame
// length-prefixed and checksummed, so that a frame cut off by a power cut is
// found and dropped whole. A journal and the lines it started from give
// back the deck exactly as it was when its last frame was written.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "deck/code_page.h"
#include "deck/errors.h"

namespace deck {

class TStringList;

// Where a file stood when it was read or written: enough to tell whether
// anything changed it since.
struct FileIdentity {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t mtimeNs = 0;
    bool operator==(const FileIdentity&) const = default;
};
// The identity of the file at `path` now (exists false when there is none).
FileIdentity IdentityOf(const std::string& path);

// A journal that cannot be read or written; the message is ready for the
// error box.
class EJournalError : public EError {
public:
    using EError::EError;
};

// Where a journal's deck came from.
struct JournalHeader {
    std::int64_t createdMs = 0;  // calendar time, milliseconds
    CodePage codePage = CodePage::Cp932;
    std::string deckPath;        // the file read, empty for a deck not read from one
    FileIdentity identity;       // of that file as it was read
    // The lines the changes start from: the file's text as read, kept in a
    // copy beside the journal (BasePath), or, for a deck not read from a
    // file, `baseLines`.
    bool baseIsFile = false;
    std::vector<std::string> baseLines;
};

// One change, as replayed.
struct JournalOp {
    enum class Kind : std::uint8_t {
        Put = 1,        // a = index, lines[0]
        Insert,         // a = index, lines
        Delete,         // a = index
        Move,           // a = from, b = count, c = to
        Exchange,       // a, b
        ExchangePairs,  // a = first, b = step
        Clear,
        FileName,       // lines[0]: the deck's file name from now on
        Saved,          // lines[0]: the path written, identity: the file after it
    };
    Kind kind = Kind::Clear;
    int a = 0;
    int b = 0;
    int c = 0;
    std::vector<std::string> lines;
    FileIdentity identity;
};

// The changes of one batch, appended by OpAppender, framed by EncodeCommit.
class OpAppender {
public:
    explicit OpAppender(std::string& out) : out_(out) {}
    void Put(int i, std::string_view line);
    void Insert(int i, const std::vector<std::string_view>& lines);
    void Delete(int i);
    void Move(int from, int count, int to);
    void Exchange(int i, int j);
    void ExchangePairs(int first, int step);
    void Clear();
    void FileName(std::string_view name);
    void Saved(std::string_view path, const FileIdentity& identity);

private:
    std::string& out_;
};

// The journal's first bytes: its mark and the header frame.
std::string EncodeHeader(const JournalHeader& header);
// One frame of a batch of changes made at `timeMs`; `ops` as OpAppender made them.
std::string EncodeCommit(std::int64_t timeMs, std::string_view ops);

struct JournalCommit {
    std::int64_t timeMs = 0;
    std::vector<JournalOp> ops;
};

struct JournalContent {
    JournalHeader header;
    std::vector<JournalCommit> commits;
    // Bytes up to the end of the last whole frame; what follows it (a frame
    // cut short, or one whose checksum fails) is dropped.
    std::uint64_t goodLength = 0;
    bool cutTail = false;
};

// Reads a journal's bytes. Raises EJournalError with `failure` when they do
// not start with a whole journal header, or a whole frame holds what no
// journal writes.
JournalContent DecodeJournal(std::string_view bytes, const std::string& failure);

// Replays `ops` on `list`; raises EListError when they do not fit it.
void ApplyOps(TStringList& list, const std::vector<JournalOp>& ops);

// The journal's file and its lock: a journal is written by one program at a
// time, and one that a running program holds is not offered to another.
class JournalFile {
public:
    // Creates the journal at `path` (it must not exist) holding `header`.
    // Raises EJournalError with `failure` when it cannot.
    static std::unique_ptr<JournalFile> Create(const std::string& path, std::string_view header,
                                               const std::string& failure);
    // Opens and locks the journal at `path`; null when another program
    // holds it, or when it is gone (ended since it was listed). Raises
    // EJournalError with `failure` when it cannot be read.
    static std::unique_ptr<JournalFile> Open(const std::string& path, const std::string& failure);
    ~JournalFile();
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    const std::string& Path() const { return path_; }
    // The whole file.
    std::string ReadAll() const;
    // Cuts the file to `length` bytes (dropping a cut tail) before more is
    // appended.
    void Truncate(std::uint64_t length);
    // Appends `bytes` in one write. False when they could not all be written
    // (the file then ends where it ended before).
    bool Append(std::string_view bytes);
    // Makes what was appended durable. False when the disk refused.
    bool Sync();
    // Deletes the file (and its base copy).
    void Remove();

private:
    JournalFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
    std::string path_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
    bool folderSynced_ = false;
};

// The base copy beside the journal at `journalPath`.
std::string BasePath(const std::string& journalPath);
// Writes `size` bytes from `text` as the base copy of the journal at
// `journalPath`, whole or not at all (a temporary, synced, renamed), unless
// `cancel` turns true meanwhile: then nothing of it is left, even when that
// comes as it is renamed. False when it was not written.
bool WriteBaseCopy(const std::string& journalPath, const char* text, std::size_t size,
                   const std::atomic<bool>& cancel);

}  // namespace deck
