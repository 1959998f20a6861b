// Reading and writing deck files.
//
// Load reads the file's text (up to its first NUL) into one buffer, which
// the list keeps: the lines are entries of an index into it, found by one
// pass of the line cutter.
// Everything that can fail (reading, the room for the index) comes before
// the old lines are let go, and they go before the index is filled, so that
// a second Load holds the old deck and the new file's bytes at most.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "deck/detail/atomic_file.h"
#include "deck/errors.h"
#include "deck/detail/line_cutter.h"
#include "deck/string_list.h"

namespace deck {
namespace {

using detail::LineRef;

constexpr std::size_t kChunk = std::size_t{256} << 10;

// The buffer a save writes from. It is mapped directly rather than taken
// from the heap: a heap block of this size would make the allocator first
// merge every small block freed since (the edited lines of a deck just
// closed).
class ChunkBuffer {
public:
    ChunkBuffer() {
        void* p = ::mmap(nullptr, kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        data_ = static_cast<char*>(p);
    }
    ~ChunkBuffer() { ::munmap(data_, kChunk); }
    ChunkBuffer(const ChunkBuffer&) = delete;
    ChunkBuffer& operator=(const ChunkBuffer&) = delete;
    char* Data() const { return data_; }

private:
    char* data_ = nullptr;
};

class ReadHandle {
public:
    // Opens a regular file for reading; anything else (missing, a folder, a
    // device or pipe, no permission) is EFOpenError with the path as passed.
    explicit ReadHandle(const std::string& path) : path_(path) {
        if (path.empty() || path.find('\0') != std::string::npos) throw EFOpenError(path_);
        // O_NONBLOCK: opening a pipe must not wait for a writer; it is refused below.
        do {
            fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        } while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0) throw EFOpenError(path_);
        struct stat st {};
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd_);
            throw EFOpenError(path_);
        }
        size_ = static_cast<std::size_t>(st.st_size);
    }
    ~ReadHandle() { ::close(fd_); }
    ReadHandle(const ReadHandle&) = delete;
    ReadHandle& operator=(const ReadHandle&) = delete;

    std::size_t SizeHint() const { return size_; }

    // Up to n bytes from `offset`; 0 at the end of the file.
    std::size_t ReadAt(char* buf, std::size_t n, std::size_t offset) const {
        for (;;) {
            const ssize_t got = ::pread(fd_, buf, n, static_cast<off_t>(offset));
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno != EINTR) throw EFOpenError(path_);
        }
    }

private:
    std::string path_;
    int fd_ = -1;
    std::size_t size_ = 0;
};

// memcpy for the short lines of a deck: fixed-size moves that overlap
// instead of a call per line.
inline void CopyLine(char* dst, const char* src, std::size_t n) {
    if (n >= 16 && n <= 32) {
        std::memcpy(dst, src, 16);
        std::memcpy(dst + n - 16, src + n - 16, 16);
    } else if (n >= 8 && n < 16) {
        std::memcpy(dst, src, 8);
        std::memcpy(dst + n - 8, src + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(dst, src, 4);
        std::memcpy(dst + n - 4, src + n - 4, 4);
    } else if (n < 4) {
        for (std::size_t i = 0; i < n; ++i) dst[i] = src[i];
    } else {
        std::memcpy(dst, src, n);
    }
}

// The bytes of a save, gathered in one buffer of kChunk bytes; a piece
// longer than that goes out by itself.
class SaveOutput {
public:
    explicit SaveOutput(AtomicFileWriter& out) : out_(out) {}

    void Put(const char* p, std::size_t n) {
        if (used_ + n > kChunk) Flush();
        if (n >= kChunk) {
            out_.Write(p, n);
        } else {
            CopyLine(buf_ + used_, p, n);
            used_ += n;
        }
    }
    // The line and a CR LF.
    void PutLine(std::string_view line) {
        Put(line.data(), line.size());
        Put("\r\n", 2);
    }
    void Flush() {
        out_.Write(buf_, used_);
        used_ = 0;
    }

private:
    AtomicFileWriter& out_;
    const ChunkBuffer chunk_;
    char* const buf_ = chunk_.Data();
    std::size_t used_ = 0;
};

// A file's bytes, followed by padding bytes of NUL.
struct FileBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
};

// How much ReadAll asks the file for at once, and the most room it takes
// before the file has shown that it holds more bytes (a file may be far
// longer than its text: a hole after a NUL reads as NUL bytes).
constexpr std::size_t kReadPiece = std::size_t{4} << 20;
constexpr std::size_t kFirstRoom = std::size_t{256} << 20;

// The bytes at `data` moved into a buffer of `room` bytes.
std::unique_ptr<char[]> Moved(const char* data, std::size_t size, std::size_t room) {
    auto moved = std::make_unique_for_overwrite<char[]>(room);
    std::memcpy(moved.get(), data, size);
    return moved;
}

// At most `maxBytes` bytes of the file from its start, or with `toFirstNul`
// the bytes before its first NUL (and nothing after it read), followed by
// `padding` NUL bytes. The room is the size the file had when it was
// opened; a file that grew since is read on into a larger one.
FileBytes ReadAll(const ReadHandle& file, std::size_t maxBytes, std::size_t padding, bool toFirstNul) {
    std::size_t room = std::min({file.SizeHint(), maxBytes, kFirstRoom});
    FileBytes bytes{std::make_unique_for_overwrite<char[]>(room + padding), 0};
    while (bytes.size < maxBytes) {
        char* at = bytes.data.get() + bytes.size;
        std::size_t got = 0;
        if (bytes.size < room) {
            got = file.ReadAt(at, std::min(kReadPiece, room - bytes.size), bytes.size);
            if (got == 0) break;
        } else {
            // Whether the file goes on, without moving the bytes when it does not.
            char probe[4096];
            got = file.ReadAt(probe, std::min(sizeof probe, maxBytes - room), room);
            if (got == 0) break;
            room += std::max(got, std::min(std::max(kReadPiece, room / 2), maxBytes - room));
            bytes.data = Moved(bytes.data.get(), bytes.size, room + padding);
            at = bytes.data.get() + bytes.size;
            std::memcpy(at, probe, got);
        }
        if (const void* nul = toFirstNul ? std::memchr(at, '\0', got) : nullptr) {
            bytes.size = static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data.get());
            break;
        }
        bytes.size += got;
    }
    // Text that ended much before the room did keeps no more room than it needs.
    if (bytes.size < room / 2) bytes.data = Moved(bytes.data.get(), bytes.size, bytes.size + padding);
    std::memset(bytes.data.get() + bytes.size, 0, padding);
    return bytes;
}

// At least as many entries as the text has lines: one more than its bytes
// that end a line.
std::size_t LineBound(const char* p, std::size_t n) {
    std::size_t ends = 0;
    for (std::size_t at = 0; at < n; at += 64)
        ends += static_cast<std::size_t>(__builtin_popcountll(detail::LineEndMask(p + at, std::min<std::size_t>(64, n - at))));
    return ends + 1;
}

template <class Sink>
void FeedBytes(const char* p, std::size_t n, Sink& sink) {
    detail::LineCutter<Sink> cutter(sink);
    cutter.Feed(p, n);
    cutter.Finish();
}

// The lines of a text as strings. The text is fed whole, so a line comes
// in one piece, or (the last one, without a line break) as a piece and an
// empty end.
struct LineCollector {
    std::vector<std::string> lines;
    std::string pending;
    void Piece(const char* p, std::size_t n) { pending.append(p, n); }
    void Line(const char* p, std::size_t n) {
        pending.append(p, n);
        lines.push_back(std::move(pending));
        pending.clear();
    }
};

// The number of lines of a text.
struct LineCounter {
    std::size_t lines = 0;
    void Piece(const char*, std::size_t) {}
    void Line(const char*, std::size_t) { ++lines; }
};

// The entries of a text's lines: where each starts.
struct LineIndexer {
    const char* text;
    detail::LineIndex& index;
    const char* pieceStart = nullptr;
    void Piece(const char* p, std::size_t) {
        if (pieceStart == nullptr) pieceStart = p;
    }
    void Line(const char* p, std::size_t) {
        const char* start = pieceStart != nullptr ? pieceStart : p;
        pieceStart = nullptr;
        index.PushBack({false, static_cast<std::uint64_t>(start - text)});
    }
};

}  // namespace

std::vector<std::string> TStringList::SplitFileText(const std::string& bytes) {
    LineCollector collector;
    FeedBytes(bytes.data(), bytes.size(), collector);
    return std::move(collector.lines);
}

std::size_t TStringList::FileSize() const {
    std::size_t size = 0;
    for (std::size_t i = 0; i < index_.Size(); ++i) size += LineAt(index_.At(i)).size() + 2;
    return size;
}

std::string TStringList::FileText() const {
    std::string out;
    out.reserve(FileSize());
    for (std::size_t i = 0; i < index_.Size(); ++i) {
        out += LineAt(index_.At(i));
        out += "\r\n";
    }
    return out;
}

std::string ReadFileBytes(const std::string& path, std::size_t maxBytes) {
    const ReadHandle file(path);
    const FileBytes bytes = ReadAll(file, maxBytes, 0, /*toFirstNul=*/false);
    return std::string(bytes.data.get(), bytes.size);
}

void TStringList::LoadFromFile(const std::string& path) {
    // A NUL ends the text: the bytes after it are not read.
    FileBytes bytes = ReadAll(ReadHandle(path), std::string::npos, detail::kScanPadding, /*toFirstNul=*/true);
    // Count() is an int: a file of more lines is no deck this list can hold.
    const std::size_t bound = LineBound(bytes.data.get(), bytes.size);
    if (bound > static_cast<std::size_t>(INT_MAX)) {
        LineCounter counter;
        FeedBytes(bytes.data.get(), bytes.size, counter);
        if (counter.lines > static_cast<std::size_t>(INT_MAX)) throw EFOpenError(path);
    }
    detail::LineIndex index;
    if (bytes.size >= detail::LineIndex::kNarrowLimit) index.Widen();
    // Room for every line and some to grow: an address range, of which the
    // pages that no entry reaches take no memory.
    index.Reserve(bound + bound / 8 + 16);
    const CodePage codePage = DetectCodePage(std::string_view(bytes.data.get(), bytes.size));
    std::shared_ptr<const char[]> text(std::move(bytes.data));

    ReleaseLines();
    fileCodePage_ = codePage;
    index_ = std::move(index);
    text_ = std::move(text);
    LineIndexer indexer{text_.get(), index_};
    FeedBytes(text_.get(), bytes.size, indexer);
    if (listener_.to != nullptr) listener_.to->Loaded(*this, path);
}

void TStringList::SaveToFile(const std::string& path) const {
    // The size lets a save that must rewrite the file in place reserve its
    // room before the first old byte goes.
    AtomicFileWriter out(path, FileSize());
    SaveOutput output(out);
    // Loaded lines that end in CR LF in the text are written as they stand
    // there, each run of them that follow each other there in one piece.
    const char* run = nullptr;
    std::size_t runSize = 0;
    for (std::size_t i = 0; i < index_.Size(); ++i) {
        const LineRef ref = index_.At(i);
        const std::string_view line = LineAt(ref);
        const char* const end = line.data() + line.size();
        if (!ref.edited && end[0] == '\r' && end[1] == '\n') {
            if (run + runSize != line.data()) {
                output.Put(run, runSize);
                run = line.data();
                runSize = 0;
            }
            runSize += line.size() + 2;
            continue;
        }
        output.Put(run, runSize);
        runSize = 0;
        output.PutLine(line);
    }
    output.Put(run, runSize);
    output.Flush();
    out.Commit();
    if (listener_.to != nullptr) listener_.to->Saved(*this, path);
}

}  // namespace deck
