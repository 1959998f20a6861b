#include "deck/detail/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "deck/detail/file_ops.h"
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

// Writes all n bytes at the file offset, looping over short writes.
void WriteAll(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        // Linux moves at most about 2 GiB in one call.
        const std::size_t ask = n < (std::size_t{1} << 30) ? n : (std::size_t{1} << 30);
        const ssize_t done = detail::Write(fd, data, ask);
        if (done <= 0) throw EWriteError();  // a failure, or no progress
        data += done;
        n -= static_cast<std::size_t>(done);
    }
}

// Whether `name` is one that TempName gives for `base`.
bool IsTempName(std::string_view name, const std::string& base) {
    const std::string prefix = "." + base.substr(0, kMaxNameInTemp) + ".";
    constexpr std::string_view kEnd = ".tmp";
    if (name.size() != prefix.size() + 8 + kEnd.size() || name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - kEnd.size()) != kEnd)
        return false;
    for (const char c : name.substr(prefix.size(), 8))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'v'))) return false;
    return true;
}

// Removes the temporaries of `base` that processes which died while saving
// it left in `dir`. A process writing a temporary holds an flock on it until
// it is renamed or removed, so one whose lock can be taken has no writer.
void RemoveDeadTemporaries(const std::string& dir, const std::string& base) noexcept {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return;
    std::vector<std::string> names;
    try {
        while (const dirent* e = ::readdir(d))
            if (IsTempName(e->d_name, base)) names.emplace_back(e->d_name);
    } catch (...) {
    }
    ::closedir(d);
    for (const std::string& name : names) {
        const std::string path = JoinPath(dir, name);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat held {}, named {};
        // Still the file that was opened, under its name, while the lock is held.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlink(path.c_str());
        ::close(fd);
    }
}

// The names of a file's extended attributes, as `list` (listxattr or
// flistxattr) gives them; none where the file system keeps none; nothing
// when they cannot be read.
template <class List>
std::optional<std::vector<std::string>> AttributeNames(List list) {
    for (;;) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0) {
            if (errno == ENOTSUP) return std::vector<std::string>{};
            return std::nullopt;
        }
        std::string buf(static_cast<std::size_t>(size), '\0');
        const ssize_t got = list(buf.data(), buf.size());
        if (got < 0 && errno == ERANGE) continue;  // more names meanwhile
        if (got < 0) return std::nullopt;
        std::vector<std::string> names;
        for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
            const std::size_t end = buf.find('\0', at);
            if (end == std::string::npos) break;
            if (end > at) names.push_back(buf.substr(at, end - at));
            at = end + 1;
        }
        return names;
    }
}

// An extended attribute's value, as `get` (getxattr or fgetxattr) gives it.
template <class Get>
std::optional<std::string> AttributeValue(Get get) {
    for (;;) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0) return std::nullopt;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = get(value.data(), value.size());
        if (got < 0 && errno == ERANGE) continue;
        if (got < 0) return std::nullopt;
        value.resize(static_cast<std::size_t>(got));
        return value;
    }
}

// Whether the process may make a file `size` bytes long: fallocate does not
// look at RLIMIT_FSIZE when it keeps the length, the writes after it would.
bool WithinFileSizeLimit(std::uint64_t size) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return true;
    return size <= limit.rlim_cur;
}

}  // namespace

bool FitsWithoutReserving(std::uint64_t oldSize, std::uint64_t newSize, const struct statvfs& fs) {
    if (newSize <= oldSize || fs.f_blocks == 0) return true;
    const std::uint64_t block = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
    if (block == 0) return false;
    const std::uint64_t growth = newSize - oldSize;
    const std::uint64_t blocks = growth / block + (growth % block != 0 ? 1 : 0);
    return fs.f_bavail > blocks;  // and one block more
}

AtomicFileWriter::AtomicFileWriter(const std::string& path, std::optional<std::uint64_t> size)
    : path_(path), size_(size) {
    if (path.empty() || path.find('\0') != std::string::npos) throw EFCreateError(path_);
    realPath_ = ResolveLinks(path, path_);
    PathParts parts = SplitPath(realPath_);
    if (parts.base.empty()) throw EFCreateError(path_);  // "folder/"
    dir_ = std::move(parts.dir);
    RemoveDeadTemporaries(dir_, parts.base);

    struct stat target {};
    const bool exists = ::stat(realPath_.c_str(), &target) == 0;
    if (!exists && errno != ENOENT) throw EFCreateError(path_);
    if (exists) {
        // A folder, a device or a pipe is not a deck to replace; and a file
        // its owner made read-only stays as it is.
        if (!S_ISREG(target.st_mode)) throw EFCreateError(path_);
        if (::faccessat(AT_FDCWD, realPath_.c_str(), W_OK, AT_EACCESS) != 0) throw EFCreateError(path_);
        // A rename would leave the other names with the old bytes.
        if (target.st_nlink > 1) {
            OpenInPlace();
            return;
        }
    }

    // A new file gets 0666 less the umask (applied by open); a replaced one
    // gets the old file's bits, which the umask can only narrow until
    // TakeAttributes restores them exactly.
    const mode_t mode = exists ? (target.st_mode & 0777) : 0666;
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY;
    int error = 0;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        tempPath_ = JoinPath(dir_, TempName(parts.base));
        fd_ = detail::Open(tempPath_.c_str(), kFlags, mode);
        error = fd_ < 0 ? errno : 0;
        if (fd_ < 0 && error != EEXIST) break;
        if (fd_ >= 0 && !LockTemporary()) {
            Discard();
            throw EFCreateError(path_);
        }
    }
    if (fd_ < 0) {
        tempPath_.clear();
        // A folder closed to us still lets us write a file in it that is
        // open to us.
        if (exists && (error == EACCES || error == EPERM)) {
            OpenInPlace();
            return;
        }
        throw EFCreateError(path_);
    }
    if (exists && !TakeAttributes(target)) {
        Discard();
        OpenInPlace();
    }
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

// Marks the new temporary as being written, for RemoveDeadTemporaries in
// other processes: the lock lasts until the temporary is renamed or removed.
// One of them may have taken the lock first and removed the file; then the
// name is given up (fd_ -1) and another one tried. False when the lock
// cannot be taken at all.
bool AtomicFileWriter::LockTemporary() {
    if (detail::Lock(fd_, LOCK_EX) != 0) return false;
    struct stat held {}, named {};
    if (::fstat(fd_, &held) != 0) return false;
    if (::lstat(tempPath_.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino)
        return true;
    detail::Close(fd_);
    fd_ = -1;
    return true;
}

// Gives the temporary all that the target has beside its bytes: owner and
// group, extended attributes (access control lists among them) and every
// mode bit. False when any of it cannot be given: only root may give a file
// away, and a user only to a group of their own; some attributes only a
// privileged process may set (security.*), and a set-group-ID bit stays
// only for a member of the group.
bool AtomicFileWriter::TakeAttributes(const struct stat& target) {
    struct stat mine {};
    if (::fstat(fd_, &mine) != 0) return false;
    // fchown clears the set-user-ID and set-group-ID bits: before fchmod.
    if ((mine.st_uid != target.st_uid || mine.st_gid != target.st_gid) &&
        ::fchown(fd_, target.st_uid, target.st_gid) != 0)
        return false;

    const char* const from = realPath_.c_str();
    const auto theirs = AttributeNames([&](char* b, std::size_t n) { return ::listxattr(from, b, n); });
    const auto ours = AttributeNames([&](char* b, std::size_t n) { return ::flistxattr(fd_, b, n); });
    if (!theirs || !ours) return false;
    for (const std::string& name : *theirs) {
        const auto value =
            AttributeValue([&](void* b, std::size_t n) { return ::getxattr(from, name.c_str(), b, n); });
        if (!value) return false;
        const auto have =
            AttributeValue([&](void* b, std::size_t n) { return ::fgetxattr(fd_, name.c_str(), b, n); });
        if (have == value) continue;  // such as a label the system gave both
        if (detail::SetAttribute(fd_, name.c_str(), value->data(), value->size()) != 0) return false;
    }
    // What the new file took from the folder (a default access control
    // list) and the target has not.
    for (const std::string& name : *ours) {
        if (std::find(theirs->begin(), theirs->end(), name) != theirs->end()) continue;
        if (detail::RemoveAttribute(fd_, name.c_str()) != 0) return false;
    }

    // After the access control list, whose mask is the group's bits.
    const mode_t bits = target.st_mode & 07777;
    return ::fchmod(fd_, bits) == 0 && ::fstat(fd_, &mine) == 0 && (mine.st_mode & 07777) == bits;
}

// The in-place way keeps the file itself, and so all that a replacement
// would lose. Before the first old byte goes, the old bytes are kept whole
// in a journal (SaveJournal); a failure puts them back, and a crash leaves
// them for the next start.
void AtomicFileWriter::OpenInPlace() {
    // No O_TRUNC: the old bytes stay until the room for the new ones is
    // reserved and they are kept. O_NONBLOCK: a pipe put in the file's place
    // meanwhile must not make the open wait; it is refused below. Read too:
    // the journal reads the old bytes through it.
    fd_ = detail::Open(realPath_.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0);
    if (fd_ < 0) throw EFCreateError(path_);
    inPlace_ = true;
    struct stat st {};
    const int flags = ::fcntl(fd_, F_GETFL);
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
        ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        Discard();
        throw EFCreateError(path_);
    }
    oldSize_ = static_cast<std::uint64_t>(st.st_size);
    oldBlocks_ = st.st_blocks;
    if (!size_) return;  // reserved at Commit, when the size is known
    try {
        Reserve(*size_);
    } catch (...) {
        Discard();  // the destructor does not run for a throwing constructor
        throw;
    }
}

// Keeps the old bytes in the journal, once, before the file is first changed.
void AtomicFileWriter::KeepOldBytes() {
    if (journal_.Kept()) return;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw EWriteError();
    std::string where = realPath_;
    if (where.front() != '/') {
        // The next start may run elsewhere.
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd) == nullptr) throw EFCreateError(path_);
        where = JoinPath(cwd, where);
    }
    journal_.Keep(where, fd_, st);
}

// Makes sure the disk has room for `size` bytes before the first old byte is
// overwritten. FALLOC_FL_KEEP_SIZE: the file keeps its old length until the
// writes lengthen it, so a writer dropped or a process killed before the
// first write leaves the file as it was.
void AtomicFileWriter::Reserve(std::uint64_t size) {
    if (size > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) || !WithinFileSizeLimit(size))
        throw EWriteError();
    if (size == 0) return;
    reserved_ = true;
    if (detail::Allocate(fd_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) return;
    switch (errno) {
        case EOPNOTSUPP:
        case ENOSYS: {
            reserved_ = false;
            // No way to reserve here (NFS before 4.2, some FUSE file
            // systems). A save that cannot be seen to fit is refused rather
            // than risk a half-written deck, and so is a longer one when
            // fstatvfs fails.
            struct statvfs fs {};
            if (::fstatvfs(fd_, &fs) != 0 || !FitsWithoutReserving(oldSize_, size, fs)) throw EWriteError();
            return;
        }
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
        case EIO:
            throw EWriteError();
        default:
            throw EFCreateError(path_);
    }
}

void AtomicFileWriter::Write(const char* data, std::size_t n) {
    if (fd_ < 0) throw EWriteError();
    if (size_ && n > *size_ - written_) throw EWriteError();  // more than the caller said
    if (inPlace_ && !size_) {
        pending_.append(data, n);
    } else if (inPlace_) {
        Overwrite(data, n);
    } else {
        WriteAll(fd_, data, n);
    }
    written_ += n;
}

void AtomicFileWriter::Overwrite(const char* data, std::size_t n) {
    if (n == 0) return;
    KeepOldBytes();
    overwritten_ = true;
    WriteAll(fd_, data, n);
}

void AtomicFileWriter::Commit() {
    if (fd_ < 0 || committed_) throw EWriteError();
    if (size_ && written_ != *size_) throw EWriteError();  // fewer than the caller said
    if (inPlace_) {
        CommitInPlace();
    } else {
        CommitReplacement();
    }
}

void AtomicFileWriter::CommitInPlace() {
    if (!size_) {
        Reserve(pending_.size());
        Overwrite(pending_.data(), pending_.size());
        std::string().swap(pending_);
    }
    if (written_ != oldSize_) KeepOldBytes();  // cutting changes the file too
    if (detail::Truncate(fd_, static_cast<off_t>(written_)) != 0 || detail::Sync(fd_) != 0) throw EWriteError();
    // The new bytes are on the disk; without the journal the save is
    // through. When it cannot go, the old bytes are put back (Discard).
    if (!journal_.Remove()) throw EWriteError();
    committed_ = true;
    // Nothing is left that a failing close could lose.
    detail::Close(fd_);
    fd_ = -1;
}

void AtomicFileWriter::CommitReplacement() {
    if (detail::Sync(fd_) != 0) throw EWriteError();
    // Still holding the temporary's lock, so that no other process takes it
    // for a dead one's.
    if (detail::Rename(tempPath_.c_str(), realPath_.c_str()) != 0) throw EFCreateError(path_);
    committed_ = true;
    // Make the rename itself last. A folder that cannot be synced (some file
    // systems refuse) does not undo a save that has already happened.
    const int dirFd = detail::Open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (dirFd >= 0) {
        detail::Sync(dirFd);
        detail::Close(dirFd);
    }
    // The bytes are synced: a failing close loses nothing.
    detail::Close(fd_);
    fd_ = -1;
}

void AtomicFileWriter::Discard() noexcept {
    if (fd_ >= 0) {
        if (inPlace_ && !committed_ && journal_.Kept()) {
            // Back to the old bytes; where that fails, the journal stays for
            // the next start.
            if (journal_.PutBack(fd_)) {
                overwritten_ = false;
                journal_.Remove();
            } else {
                journal_.Leave();
            }
        }
        // Room reserved past the end and never written stays allocated to
        // the file until it is cut (also what a failed reservation took
        // before it failed): give it back, when no byte was written and the
        // file still has its old length. Cutting sets the file's time, so
        // only when there is room to give back.
        struct stat st {};
        if (inPlace_ && reserved_ && !overwritten_ && ::fstat(fd_, &st) == 0 &&
            static_cast<std::uint64_t>(st.st_size) == oldSize_ && st.st_blocks > oldBlocks_) {
            [[maybe_unused]] int ignored = ::ftruncate(fd_, static_cast<off_t>(oldSize_));
        }
        // The temporary goes while its lock is held.
        if (!committed_ && !tempPath_.empty()) detail::Unlink(tempPath_.c_str());
        detail::Close(fd_);
        fd_ = -1;
    } else if (!committed_ && !tempPath_.empty()) {
        detail::Unlink(tempPath_.c_str());
    }
    if (!committed_) tempPath_.clear();
    journal_.Leave();
}

}  // namespace deck
