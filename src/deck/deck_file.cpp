// Reading and writing deck files.
//
// Load reads the file twice in pieces of kChunk bytes: first to count its
// lines, so that the list is allocated once at its final size, then to build
// the lines. Neither pass holds the whole file in memory, so loading a deck
// takes little more than the memory of the lines themselves.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <utility>

#include "deck/atomic_file.h"
#include "deck/errors.h"
#include "deck/line_cutter.h"
#include "deck/string_list.h"

namespace deck {
namespace {

constexpr std::size_t kChunk = std::size_t{256} << 10;
// Lines at least this long are measured in the counting pass, so that the
// building pass can allocate each of them once.
constexpr std::size_t kLongLine = std::size_t{64} << 10;

struct LongLine {
    std::size_t index;
    std::size_t length;
};

// First pass: the number of lines, and the length of every long one.
struct LineCounter {
    std::size_t lines = 0;
    std::size_t current = 0;
    std::vector<LongLine> longLines;

    void Piece(const char*, std::size_t n) { current += n; }
    void Line(const char*, std::size_t n) {
        current += n;
        if (current >= kLongLine) longLines.push_back({lines, current});
        ++lines;
        current = 0;
    }
};

// Second pass: the lines themselves.
class LineBuilder {
public:
    LineBuilder(std::vector<std::string>& out, const std::vector<LongLine>& longLines)
        : out_(out), longLines_(longLines) {}

    void Piece(const char* p, std::size_t n) {
        if (pending_.empty()) ReserveIfLong();
        pending_.append(p, n);
    }
    void Line(const char* p, std::size_t n) {
        if (pending_.empty()) {
            out_.emplace_back(p, n);
            return;
        }
        pending_.append(p, n);
        // A length guessed from a file that changed between the passes.
        if (pending_.capacity() > 2 * pending_.size() + 64) pending_.shrink_to_fit();
        out_.push_back(std::move(pending_));
        pending_ = std::string();
    }

private:
    void ReserveIfLong() {
        const std::size_t index = out_.size();
        while (next_ < longLines_.size() && longLines_[next_].index < index) ++next_;
        if (next_ < longLines_.size() && longLines_[next_].index == index)
            pending_.reserve(longLines_[next_].length);
    }

    std::vector<std::string>& out_;
    const std::vector<LongLine>& longLines_;
    std::size_t next_ = 0;
    std::string pending_;
};

// The buffer a load reads into and a save writes from. It is mapped
// directly rather than taken from the heap: a heap block of this size would
// make the allocator first merge every small block freed since (a whole
// deck's lines, when a deck was just closed), which costs more than the
// load itself.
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

    // Feeds the file from its start through `cutter` in pieces of kChunk
    // bytes, up to its end or a NUL.
    template <class Cutter>
    void FeedAll(Cutter& cutter, char* buf) const {
        std::size_t offset = 0;
        for (;;) {
            const std::size_t got = ReadAt(buf, kChunk, offset);
            if (got == 0 || !cutter.Feed(buf, got)) break;
            offset += got;
        }
        cutter.Finish();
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

// Bytes in the file of `lines`: each line and its CR LF.
std::size_t FileSize(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const auto& l : lines) size += l.size() + 2;
    return size;
}

template <class Sink>
void FeedBytes(const std::string& bytes, Sink& sink) {
    detail::LineCutter<Sink> cutter(sink);
    cutter.Feed(bytes.data(), bytes.size());
    cutter.Finish();
}

}  // namespace

std::vector<std::string> TStringList::SplitFileText(const std::string& bytes) {
    LineCounter counter;
    FeedBytes(bytes, counter);
    std::vector<std::string> lines;
    lines.reserve(counter.lines);
    LineBuilder builder(lines, counter.longLines);
    FeedBytes(bytes, builder);
    return lines;
}

std::string TStringList::FileText() const {
    std::string out;
    out.reserve(FileSize(lines_));
    for (const auto& l : lines_) {
        out += l;
        out += "\r\n";
    }
    return out;
}

std::string ReadFileBytes(const std::string& path, std::size_t maxBytes) {
    ReadHandle file(path);
    std::string bytes(std::min(file.SizeHint(), maxBytes), '\0');
    std::size_t have = 0;
    while (have < maxBytes) {
        if (have == bytes.size()) bytes.resize(have + std::min(kChunk, maxBytes - have));  // the file grew
        const std::size_t got = file.ReadAt(bytes.data() + have, bytes.size() - have, have);
        if (got == 0) break;
        have += got;
    }
    bytes.resize(have);
    return bytes;
}

void TStringList::LoadFromFile(const std::string& path) {
    ReadHandle file(path);
    const ChunkBuffer buf;

    LineCounter counter;
    {
        detail::LineCutter<LineCounter> cutter(counter);
        file.FeedAll(cutter, buf.Data());
    }
    // Count() is an int: a file of more lines is no deck this list can hold.
    if (counter.lines > static_cast<std::size_t>(INT_MAX)) throw EFOpenError(path);

    std::vector<std::string> lines;
    lines.reserve(counter.lines);
    {
        LineBuilder builder(lines, counter.longLines);
        detail::LineCutter<LineBuilder> cutter(builder);
        file.FeedAll(cutter, buf.Data());
    }
    if (lines.size() > static_cast<std::size_t>(INT_MAX)) throw EFOpenError(path);
    lines_.swap(lines);
}

void TStringList::SaveToFile(const std::string& path) const {
    // The size lets a save that must rewrite the file in place reserve its
    // room before the first old byte goes.
    AtomicFileWriter out(path, FileSize(lines_));
    // Lines go out through one buffer of kChunk bytes; a line longer than
    // that goes out by itself.
    const ChunkBuffer chunk;
    char* const buf = chunk.Data();
    std::size_t used = 0;
    for (const auto& line : lines_) {
        const std::size_t n = line.size();
        if (used + n + 2 > kChunk) {
            out.Write(buf, used);
            used = 0;
        }
        if (n + 2 > kChunk) {
            out.Write(line.data(), n);
        } else {
            CopyLine(buf + used, line.data(), n);
            used += n;
        }
        buf[used++] = '\r';
        buf[used++] = '\n';
    }
    out.Write(buf, used);
    out.Commit();
}

}  // namespace deck
