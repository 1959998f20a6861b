#include "deck/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <utility>

#include "deck/errors.h"

namespace deck {
namespace {

// How many symbolic links a path may pass through before it is taken as a
// loop (the kernel's own limit).
constexpr int kMaxLinks = 40;
// The target's name is cut to this many bytes in the temporary's name, so
// that the temporary's name stays within NAME_MAX.
constexpr std::size_t kMaxNameInTemp = 200;

struct PathParts {
    std::string dir;   // "." for a bare name
    std::string base;  // empty when the path ends with "/"
};

PathParts SplitPath(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    if (slash == 0) return {"/", path.substr(1)};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    if (!dir.empty() && dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// Follows symbolic links at the end of `path` until it names something that
// is not a link, or nothing. Links inside the folder part need no resolving:
// the temporary goes into the same folder by the same route.
std::string ResolveLinks(const std::string& path, const std::string& asPassed) {
    std::string current = path;
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno == ENOENT) return current;  // a new file (or a dangling link's target)
            throw EFCreateError(asPassed);
        }
        if (!S_ISLNK(st.st_mode)) return current;
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
        for (;;) {
            const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
            if (n < 0) throw EFCreateError(asPassed);
            if (static_cast<std::size_t>(n) < target.size()) {
                target.resize(static_cast<std::size_t>(n));
                break;
            }
            target.resize(target.size() * 2);  // the link changed meanwhile
        }
        if (target.empty()) throw EFCreateError(asPassed);
        current = target.front() == '/' ? target : JoinPath(SplitPath(current).dir, target);
    }
    throw EFCreateError(asPassed);
}

std::uint64_t NextRandom() {
    static std::atomic<std::uint64_t> counter{0};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t x = (static_cast<std::uint64_t>(::getpid()) << 40) ^
                      static_cast<std::uint64_t>(now.tv_nsec) ^
                      (static_cast<std::uint64_t>(now.tv_sec) << 20) ^
                      (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
    // splitmix64 finaliser: spreads every input bit over the result.
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::string TempName(const std::string& base) {
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuv";
    std::uint64_t r = NextRandom();
    std::string name = ".";
    name += base.substr(0, kMaxNameInTemp);
    name += '.';
    for (int i = 0; i < 8; ++i, r >>= 5) name += kDigits[r & 31];
    name += ".tmp";
    return name;
}

int OpenNoIntr(const char* path, int flags, mode_t mode) {
    int fd;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::string& path) : path_(path) {
    if (path.empty() || path.find('\0') != std::string::npos) throw EFCreateError(path_);
    realPath_ = ResolveLinks(path, path_);
    PathParts parts = SplitPath(realPath_);
    if (parts.base.empty()) throw EFCreateError(path_);  // "folder/"
    dir_ = std::move(parts.dir);

    struct stat target {};
    const bool exists = ::stat(realPath_.c_str(), &target) == 0;
    if (!exists && errno != ENOENT) throw EFCreateError(path_);
    if (exists) {
        // A folder, a device or a pipe is not a deck to replace; and a file
        // its owner made read-only stays as it is.
        if (!S_ISREG(target.st_mode)) throw EFCreateError(path_);
        if (::faccessat(AT_FDCWD, realPath_.c_str(), W_OK, AT_EACCESS) != 0) throw EFCreateError(path_);
    }

    // A new file gets 0666 less the umask (applied by open); a replaced one
    // gets the old file's bits, which the umask can only narrow until the
    // fchmod below restores them exactly.
    const mode_t mode = exists ? (target.st_mode & 0777) : 0666;
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        tempPath_ = JoinPath(dir_, TempName(parts.base));
        fd_ = OpenNoIntr(tempPath_.c_str(), kFlags, mode);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        tempPath_.clear();
        throw EFCreateError(path_);
    }
    if (exists) {
        // Best effort: only root may give a file away, and a user only to a
        // group of their own; the file is still theirs to save.
        struct stat mine {};
        if (::fstat(fd_, &mine) == 0 && (mine.st_uid != target.st_uid || mine.st_gid != target.st_gid)) {
            if (::fchown(fd_, target.st_uid, target.st_gid) != 0) {
                [[maybe_unused]] int ignored = ::fchown(fd_, static_cast<uid_t>(-1), target.st_gid);
            }
        }
        [[maybe_unused]] int ignored = ::fchmod(fd_, target.st_mode & 0777);
    }
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::Discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!committed_ && !tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
}

void AtomicFileWriter::Write(const char* data, std::size_t n) {
    if (fd_ < 0) throw EWriteError();
    while (n > 0) {
        // Linux moves at most about 2 GiB in one call.
        const std::size_t ask = n < (std::size_t{1} << 30) ? n : (std::size_t{1} << 30);
        const ssize_t done = ::write(fd_, data, ask);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) throw EWriteError();  // a failure, or no progress
        data += done;
        n -= static_cast<std::size_t>(done);
    }
}

void AtomicFileWriter::Commit() {
    if (fd_ < 0 || committed_) throw EWriteError();
    int rc;
    do {
        rc = ::fsync(fd_);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) throw EWriteError();
    rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0 && errno != EINTR) throw EWriteError();
    if (::rename(tempPath_.c_str(), realPath_.c_str()) != 0) throw EFCreateError(path_);
    committed_ = true;
    // Make the rename itself last. A folder that cannot be synced (some file
    // systems refuse) does not undo a save that has already happened.
    const int dirFd = OpenNoIntr(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace deck
