// Reading a file whole into a buffer of its size. Internal to the deck
// layer.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "deck/errors.h"
#include "deck/detail/file_ops.h"

namespace deck::detail {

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
        const ssize_t got = Read(fd_, buf, n, static_cast<off_t>(offset));
        if (got < 0) throw EFOpenError(path_);
        return static_cast<std::size_t>(got);
    }

private:
    std::string path_;
    int fd_ = -1;
    std::size_t size_ = 0;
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

}  // namespace deck::detail
