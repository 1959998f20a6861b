// The benchmarks' floors for a load, each on the whole file:
//   ReadBaseline:   one read(2) into a buffer of the file's size (taken from
//                   fstat, allocated once, never grown), its line ends then
//                   counted with memchr;
//   MapBaseline:    the file mapped (MAP_POPULATE, so that its pages are in
//                   before the count) and its line ends counted the same way;
//   MapIndexBaseline: the file mapped, and one pass over its bytes that
//                   writes the offset of every line start into an array
//                   presized for the worst case (the least a load that keeps
//                   an index of its lines can do).
// Each returns a count, so that nothing is optimised away.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace bench_support {

// An open file descriptor and the file's size.
class OpenFile {
public:
    explicit OpenFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        struct stat st {};
        if (fd_ < 0 || ::fstat(fd_, &st) != 0) {
            if (fd_ >= 0) ::close(fd_);
            throw std::runtime_error("cannot open " + path);
        }
        size_ = static_cast<std::size_t>(st.st_size);
    }
    ~OpenFile() { ::close(fd_); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    int Fd() const { return fd_; }
    std::size_t Size() const { return size_; }

private:
    int fd_;
    std::size_t size_ = 0;
};

// The whole file in one buffer of its size: one read(2), repeated only when
// the kernel returns less.
inline std::unique_ptr<char[]> ReadWhole(const std::string& path, std::size_t& size) {
    const OpenFile file(path);
    size = file.Size();
    auto buf = std::make_unique_for_overwrite<char[]>(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(file.Fd(), buf.get() + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    size = done;
    return buf;
}

// The same read into an anonymous mapping of the file's size with large
// pages asked for, as the deck's own buffer asks (where every page costs a
// fault, as in a virtual machine, the hint is most of the difference);
// returns the bytes read.
inline std::size_t ReadLargePages(const std::string& path) {
    const OpenFile file(path);
    const std::size_t size = file.Size();
    if (size == 0) return 0;
    void* const p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::runtime_error("cannot map room for " + path);
    ::madvise(p, size, MADV_HUGEPAGE);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(file.Fd(), static_cast<char*>(p) + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::munmap(p, size);
    return done;
}

// A read-only mapping of a whole file, its pages faulted in at once.
class Mapping {
public:
    explicit Mapping(const std::string& path) {
        const OpenFile file(path);
        size_ = file.Size();
        if (size_ == 0) return;
        void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.Fd(), 0);
        if (p == MAP_FAILED) throw std::runtime_error("cannot map " + path);
        data_ = static_cast<const char*>(p);
    }
    ~Mapping() {
        if (data_ != nullptr) ::munmap(const_cast<char*>(data_), size_);
    }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

    const char* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    const char* data_ = nullptr;
    std::size_t size_ = 0;
};

inline std::size_t CountLineEnds(const char* p, std::size_t n) {
    std::size_t count = 0;
    const char* end = p + n;
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr) {
        ++count;
        ++p;
    }
    return count;
}

// The offsets of the line starts of `p` (the first at 0, then one after
// every line end) written into `starts`, which has room for n + 1 entries;
// returns how many were written.
inline std::size_t IndexLineStarts(const char* p, std::size_t n, std::uint32_t* starts) {
    std::size_t count = 0;
    starts[count++] = 0;
    const char* const begin = p;
    const char* const end = p + n;
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr) {
        ++p;
        starts[count++] = static_cast<std::uint32_t>(p - begin);
    }
    return count;
}

inline std::size_t ReadBaseline(const std::string& path) {
    std::size_t size = 0;
    const auto buf = ReadWhole(path, size);
    return CountLineEnds(buf.get(), size);
}

inline std::size_t MapBaseline(const std::string& path) {
    const Mapping map(path);
    return map.Size() == 0 ? 0 : CountLineEnds(map.Data(), map.Size());
}

// Offsets are four bytes, as the deck's own line index keeps them: files
// past 4 GB are outside this baseline.
inline std::size_t MapIndexBaseline(const std::string& path) {
    const Mapping map(path);
    if (map.Size() == 0) return 0;
    // Presized for a file of line ends alone; only the pages written are
    // faulted in, about four bytes a line.
    const auto starts = std::make_unique_for_overwrite<std::uint32_t[]>(map.Size() + 1);
    const std::size_t lines = IndexLineStarts(map.Data(), map.Size(), starts.get());
    return lines + starts[lines - 1];
}

}  // namespace bench_support
