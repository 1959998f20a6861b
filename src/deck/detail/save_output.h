// The bytes of a save, gathered into large writes. Internal to the deck
// layer.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstring>
#include <new>
#include <string_view>

#include "deck/detail/atomic_file.h"

namespace deck::detail {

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

}  // namespace deck::detail
