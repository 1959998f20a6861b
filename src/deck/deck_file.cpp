// Reading and writing deck files.
//
// Load reads the file's text (up to its first NUL) into one buffer of the
// file's size, which the list keeps: the lines are entries of an index into
// it, found as the bytes come in, each piece while it is still in the cache.
// The text and its index are ready before the old lines are let go: a Load
// that fails leaves the deck as it was.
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
#include "deck/detail/file_ops.h"
#include "deck/detail/line_cutter.h"
#include "deck/detail/line_starts.h"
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
        const ssize_t got = detail::Read(fd_, buf, n, static_cast<off_t>(offset));
        if (got < 0) throw EFOpenError(path_);
        return static_cast<std::size_t>(got);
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

// The bytes of a file as read: an anonymous mapping, which grows and
// shrinks without copying what it holds (a heap block that grew would hold
// the old bytes and the new for a moment).
class TextBuffer {
    static constexpr std::size_t kLargePage = std::size_t{2} << 20;

public:
    // Room for `size` bytes, or none when the system refuses so much at once.
    static TextBuffer TryMap(std::size_t size) {
        TextBuffer b;
        void* const p = ::mmap(nullptr, PagesFor(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p != MAP_FAILED) {
            b.data_ = static_cast<char*>(p);
            b.mapped_ = PagesFor(size);
            // Pages of 2 MiB where the system offers them: a large file is
            // read into a few hundred pages instead of tens of thousands,
            // each of which costs the system a fault. Only a hint.
            if (b.mapped_ >= kLargePage) ::madvise(p, b.mapped_, MADV_HUGEPAGE);
        }
        return b;
    }
    TextBuffer() = default;
    TextBuffer(TextBuffer&& o) noexcept : data_(std::exchange(o.data_, nullptr)), mapped_(std::exchange(o.mapped_, 0)) {}
    TextBuffer& operator=(TextBuffer&& o) noexcept {
        std::swap(data_, o.data_);
        std::swap(mapped_, o.mapped_);
        return *this;
    }
    ~TextBuffer() {
        if (data_ != nullptr) ::munmap(data_, mapped_);
    }

    bool Mapped() const { return data_ != nullptr; }
    char* Data() const { return data_; }
    // Room for `size` bytes from now on, the first of them kept.
    void Resize(std::size_t size) {
        const std::size_t want = PagesFor(size);
        if (want == mapped_) return;
        void* const p = ::mremap(data_, mapped_, want, MREMAP_MAYMOVE);
        if (p == MAP_FAILED) throw std::bad_alloc();
        data_ = static_cast<char*>(p);
        mapped_ = want;
    }
    // The bytes, shared and read only; the buffer is empty afterwards.
    std::shared_ptr<const char[]> Share() && {
        const std::size_t mapped = std::exchange(mapped_, 0);
        // On failure the deleter runs: the mapping is let go.
        return std::shared_ptr<const char[]>(std::exchange(data_, nullptr),
                                             [mapped](const char* p) { ::munmap(const_cast<char*>(p), mapped); });
    }

private:
    static std::size_t PagesFor(std::size_t size) {
        const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        return std::max<std::size_t>(page, (size + page - 1) / page * page);
    }
    char* data_ = nullptr;
    std::size_t mapped_ = 0;
};

// How much is read at once: little enough that the bytes just read are
// still in the cache when the line scanner looks at them.
constexpr std::size_t kReadPiece = std::size_t{256} << 10;
// The most room taken before the file has shown that it holds more bytes,
// when the system refuses room for all of its size at once (a file may be
// far longer than its text: a hole after a NUL reads as NUL bytes).
constexpr std::size_t kFirstRoom = std::size_t{256} << 20;

// Reads at most `maxBytes` of the file from its start into a buffer of its
// size followed by `padding` bytes. The buffer grows when the file proves
// longer than it was when opened; a file that shrank gives the bytes it
// still had. After each piece, `read(buffer, bytesRead)` is told; it returns
// false to stop. Returns the number of bytes read.
template <class Read>
std::size_t ReadInto(const ReadHandle& file, TextBuffer& buffer, std::size_t maxBytes, std::size_t padding, Read&& read) {
    std::size_t room = std::min(file.SizeHint(), maxBytes);
    buffer = TextBuffer::TryMap(room + padding);
    if (!buffer.Mapped()) {
        room = std::min(room, kFirstRoom);
        buffer = TextBuffer::TryMap(room + padding);
        if (!buffer.Mapped()) throw std::bad_alloc();
    }
    std::size_t got = 0;
    while (got < maxBytes) {
        if (got < room) {
            const std::size_t n = file.ReadAt(buffer.Data() + got, std::min(kReadPiece, room - got), got);
            if (n == 0) break;
            got += n;
        } else {
            // Whether the file goes on, without growing the buffer when it does not.
            char probe[4096];
            const std::size_t n = file.ReadAt(probe, std::min(sizeof probe, maxBytes - got), got);
            if (n == 0) break;
            room += std::max(n, std::min(std::max(kReadPiece, room / 2), maxBytes - room));
            buffer.Resize(room + padding);
            std::memcpy(buffer.Data() + got, probe, n);
            got += n;
        }
        if (!read(buffer.Data(), got)) break;
    }
    return got;
}

// The entries of a text's lines, put in the index block by block.
struct IndexSink {
    detail::LineIndex& index;
    void Starts(std::size_t base, std::uint64_t mask, int count) {
        index.ReserveMore(static_cast<std::size_t>(count));
        if (base + 64 > detail::LineIndex::kNarrowLimit) index.Widen();
        index.PushOffsets(base, mask);
    }
};

// The number of a text's lines.
struct CountSink {
    std::size_t lines = 0;
    void Starts(std::size_t, std::uint64_t, int count) { lines += static_cast<std::size_t>(count); }
};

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

}  // namespace

std::vector<std::string> TStringList::SplitFileText(const std::string& bytes) {
    LineCollector collector;
    FeedBytes(bytes.data(), bytes.size(), collector);
    return std::move(collector.lines);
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
    TextBuffer buffer;
    const std::size_t size = ReadInto(file, buffer, maxBytes, 0, [](const char*, std::size_t) { return true; });
    return std::string(buffer.Data(), size);
}

void TStringList::LoadFromFile(const std::string& path) {
    const ReadHandle file(path);
    // Count() is an int: a file of more lines is no deck this list can
    // hold. Only a file of more bytes may have more: its lines are counted
    // as it is read, and indexed once they are known to fit.
    const bool mayHaveTooManyLines = file.SizeHint() > static_cast<std::size_t>(INT_MAX);
    detail::LineIndex index;
    IndexSink indexer{index};
    CountSink counter;
    detail::LineStartScanner scanner;
    std::size_t reserved = 0;
    // The text followed by NUL bytes, which the scanner and LineLength may look at.
    constexpr std::size_t kPadding = 2 * detail::kScanPadding;
    TextBuffer buffer;
    const std::size_t got = ReadInto(file, buffer, std::string::npos, kPadding, [&](const char* text, std::size_t read) {
        // A NUL ends the text: the bytes after it are not read.
        if (mayHaveTooManyLines) return scanner.Scan(text, read, counter);
        const bool more = scanner.Scan(text, read, indexer);
        if (reserved == 0 && read > 0) {
            // Room for as many lines again as the start of the file shows,
            // and some to grow: an address range, of which the pages that no
            // entry reaches take no memory.
            const double perByte = static_cast<double>(index.Size()) / static_cast<double>(read);
            reserved = static_cast<std::size_t>(perByte * static_cast<double>(file.SizeHint()) * 1.25) + 64;
            index.Reserve(std::max(reserved, index.Size()));
        }
        return more;
    });
    std::memset(buffer.Data() + got, 0, kPadding);
    if (!mayHaveTooManyLines) scanner.Finish(buffer.Data(), got, indexer);
    else scanner.Finish(buffer.Data(), got, counter);
    // The text ends at its first NUL, or where the file did.
    const std::size_t size = scanner.End();
    std::memset(buffer.Data() + size, 0, kPadding);
    if (mayHaveTooManyLines) {
        if (counter.lines > static_cast<std::size_t>(INT_MAX)) throw EFOpenError(path);
        if (size >= detail::LineIndex::kNarrowLimit) index.Widen();
        index.Reserve(counter.lines + counter.lines / 4 + 64);
        detail::LineStartScanner again;
        again.Finish(buffer.Data(), size, indexer);
    }
    if (index.Size() > static_cast<std::size_t>(INT_MAX)) throw EFOpenError(path);
    // Text that ended much before the room did keeps no more room than it needs.
    buffer.Resize(size + kPadding);
    const std::size_t fileBytes = size - scanner.BreakBytes() + 2 * index.Size();
    const CodePage codePage = DetectCodePage(std::string_view(buffer.Data(), size));
    std::shared_ptr<const char[]> text = std::move(buffer).Share();

    ReleaseLines();
    fileCodePage_ = codePage;
    index_ = std::move(index);
    text_ = std::move(text);
    fileBytes_ = fileBytes;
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
