// The deck benchmarks' baseline of a load: the whole file read into one
// buffer with a plain read(2) loop, and its line ends counted with memchr.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace bench_support {

inline std::unique_ptr<char[]> ReadWhole(const std::string& path, std::size_t& size) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) throw std::runtime_error("open");
    size = static_cast<std::size_t>(st.st_size);
    auto buf = std::make_unique_for_overwrite<char[]>(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buf.get() + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    size = done;
    return buf;
}

inline std::size_t CountLineEnds(const char* p, std::size_t n) {
    std::size_t count = 0;
    const char* end = p + n;
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr) {
        ++count;
        ++p;
    }
    return count;
}

// The baseline itself: `path` read whole and its line ends counted (the
// count returned, so that nothing is optimised away).
inline std::size_t ReadBaseline(const std::string& path) {
    std::size_t size = 0;
    const auto buf = ReadWhole(path, size);
    return CountLineEnds(buf.get(), size);
}

}  // namespace bench_support
