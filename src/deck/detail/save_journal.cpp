#include "deck/detail/save_journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "deck/codec.h"
#include "deck/detail/file_ops.h"
#include "deck/errors.h"
#include "deck/placeholder.h"
#include "deck/save_recovery.h"
#include "deck/state_folder.h"
#include "deck/texts.h"

namespace deck::detail {
namespace {

constexpr char kMagic[8] = {'K', 'R', 'T', 'V', 'J', 'N', 'L', '1'};
constexpr std::size_t kHeaderNumbers = 4;  // device, inode, old length, path length
constexpr std::size_t kHeaderSize = sizeof kMagic + kHeaderNumbers * 8;
constexpr std::size_t kCopyChunk = std::size_t{1} << 20;
constexpr std::string_view kPartial = ".partial";
constexpr std::string_view kJournal = ".journal";

struct Fnv1a {
    std::uint64_t value = 0xcbf29ce484222325ull;
    void Add(const char* p, std::size_t n) {
        std::uint64_t h = value;
        for (std::size_t i = 0; i < n; ++i) {
            h ^= static_cast<unsigned char>(p[i]);
            h *= 0x100000001b3ull;
        }
        value = h;
    }
};

bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() > end.size() && s.substr(s.size() - end.size()) == end;
}

// Runs `op` (a read or a write of up to n bytes at an offset) until all n
// bytes are moved; false on an error or an early end.
template <class Op, class Bytes>
bool Whole(Op op, Bytes* p, std::size_t n, off_t at) {
    while (n > 0) {
        const ssize_t done = op(p, n, at);
        if (done <= 0) return false;
        p += done;
        n -= static_cast<std::size_t>(done);
        at += done;
    }
    return true;
}

bool ReadWhole(int fd, char* p, std::size_t n, off_t at) {
    return Whole([fd](char* b, std::size_t k, off_t o) { return Read(fd, b, k, o); }, p, n, at);
}

bool WriteAtWhole(int fd, const char* p, std::size_t n, off_t at) {
    return Whole([fd](const char* b, std::size_t k, off_t o) { return WriteAt(fd, b, k, o); }, p, n, at);
}

// At the file offset, adding the bytes to the checksum.
bool WriteWhole(int fd, const char* p, std::size_t n, Fnv1a& sum) {
    sum.Add(p, n);
    return Whole([fd](const char* b, std::size_t k, off_t) { return Write(fd, b, k); }, p, n, 0);
}

void SyncFolder(const std::string& folder) noexcept {
    const int fd = Open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    Sync(fd);
    Close(fd);
}

void PutNumber(char* at, std::uint64_t v) { std::memcpy(at, &v, 8); }
std::uint64_t GetNumber(const char* at) {
    std::uint64_t v;
    std::memcpy(&v, at, 8);
    return v;
}

std::string FolderOfJournals() { return StateFolder() + "/saving"; }

}  // namespace

SaveJournal::~SaveJournal() { Leave(); }

void SaveJournal::Keep(const std::string& path, int readFd, const struct stat& st) {
    folder_ = FolderOfJournals();
    if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) throw EFCreateError(folder_);
    std::string partial;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, "/%d-%u-%d", static_cast<int>(::getpid()),
                      static_cast<unsigned>(st.st_ino & 0xffffffffu), attempt);
        partial = folder_ + name + std::string(kPartial);
        fd_ = Open(partial.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) throw EFCreateError(folder_);
    path_ = partial;
    oldSize_ = static_cast<std::uint64_t>(st.st_size);
    const auto fail = [&] {
        Unlink(path_.c_str());
        Close(fd_);
        fd_ = -1;
        throw EWriteError();
    };
    // Before anything is in it: a process that finds the journal unlocked
    // knows its writer is gone.
    if (Lock(fd_, LOCK_EX) != 0) fail();

    char header[kHeaderSize];
    std::memcpy(header, kMagic, sizeof kMagic);
    PutNumber(header + 8, static_cast<std::uint64_t>(st.st_dev));
    PutNumber(header + 16, static_cast<std::uint64_t>(st.st_ino));
    PutNumber(header + 24, oldSize_);
    PutNumber(header + 32, path.size());
    Fnv1a sum;
    if (!WriteWhole(fd_, header, sizeof header, sum) || !WriteWhole(fd_, path.data(), path.size(), sum)) fail();
    dataAt_ = kHeaderSize + path.size();
    const std::unique_ptr<char[]> buf(new char[kCopyChunk]);
    for (std::uint64_t at = 0; at < oldSize_;) {
        const std::size_t n = oldSize_ - at < kCopyChunk ? static_cast<std::size_t>(oldSize_ - at) : kCopyChunk;
        if (!ReadWhole(readFd, buf.get(), n, static_cast<off_t>(at)) || !WriteWhole(fd_, buf.get(), n, sum)) fail();
        at += n;
    }
    char trailer[8];
    PutNumber(trailer, sum.value);
    Fnv1a ignored;
    if (!WriteWhole(fd_, trailer, sizeof trailer, ignored) || Sync(fd_) != 0) fail();
    const std::string journal = path_.substr(0, path_.size() - kPartial.size()) + std::string(kJournal);
    if (Rename(path_.c_str(), journal.c_str()) != 0) fail();
    path_ = journal;
    // The journal's name must be on the disk before the first old byte goes.
    const int dirFd = Open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 || Sync(dirFd) != 0) {
        if (dirFd >= 0) Close(dirFd);
        fail();
    }
    Close(dirFd);
}

bool SaveJournal::PutBack(int targetFd) noexcept {
    if (fd_ < 0) return false;
    const std::unique_ptr<char[]> buf(new (std::nothrow) char[kCopyChunk]);
    if (!buf) return false;
    for (std::uint64_t at = 0; at < oldSize_;) {
        const std::size_t n = oldSize_ - at < kCopyChunk ? static_cast<std::size_t>(oldSize_ - at) : kCopyChunk;
        if (!ReadWhole(fd_, buf.get(), n, static_cast<off_t>(dataAt_ + at)) ||
            !WriteAtWhole(targetFd, buf.get(), n, static_cast<off_t>(at)))
            return false;
        at += n;
    }
    return Truncate(targetFd, static_cast<off_t>(oldSize_)) == 0 && Sync(targetFd) == 0;
}

bool SaveJournal::Remove() noexcept {
    if (fd_ < 0) return true;
    if (Unlink(path_.c_str()) != 0) return false;
    // Lest a power cut bring the journal back over a finished save. A folder
    // that cannot be synced does not undo the removal.
    SyncFolder(folder_);
    Close(fd_);
    fd_ = -1;
    return true;
}

void SaveJournal::Leave() noexcept {
    if (fd_ < 0) return;
    Close(fd_);  // and with it the lock
    fd_ = -1;
}

}  // namespace deck

namespace deck {
namespace {

using detail::GetNumber;

// The pattern's "%s" in turn, each by a path shown as text of `cp`.
std::string Format(const ProgramText& pattern, CodePage cp, const std::string& first,
                   const std::string& second = {}) {
    return ReplaceFirst(ReplaceFirst(std::string(pattern.In(cp)), "%s", NativeToText(first, cp)), "%s",
                        NativeToText(second, cp));
}

// The whole of a file opened at `fd`; false when it cannot be read.
bool ReadFile(int fd, std::string& out) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    out.resize(static_cast<std::size_t>(st.st_size));
    return detail::ReadWhole(fd, out.data(), out.size(), 0) && [&] {
        char more;
        return detail::Read(fd, &more, 1, st.st_size) == 0;  // no longer than it was
    }();
}

struct Journal {
    dev_t device = 0;
    ino_t inode = 0;
    std::string target;
    std::string_view oldBytes;
};

// The journal's fields, when all its bytes are there as written.
bool Parse(const std::string& bytes, Journal& j) {
    if (bytes.size() < detail::kHeaderSize + 8 || std::memcmp(bytes.data(), detail::kMagic, 8) != 0) return false;
    const std::uint64_t oldSize = GetNumber(bytes.data() + 24);
    const std::uint64_t pathSize = GetNumber(bytes.data() + 32);
    const std::uint64_t body = bytes.size() - detail::kHeaderSize - 8;
    if (pathSize > body || oldSize != body - pathSize || pathSize == 0) return false;
    detail::Fnv1a sum;
    sum.Add(bytes.data(), bytes.size() - 8);
    if (sum.value != GetNumber(bytes.data() + bytes.size() - 8)) return false;
    j.device = static_cast<dev_t>(GetNumber(bytes.data() + 8));
    j.inode = static_cast<ino_t>(GetNumber(bytes.data() + 16));
    j.target.assign(bytes.data() + detail::kHeaderSize, pathSize);
    j.oldBytes = std::string_view(bytes).substr(detail::kHeaderSize + pathSize, oldSize);
    return true;
}

// Writes the old bytes back over the file the journal names; false when it
// is not that file or the bytes cannot all be written and synced.
enum class PutBack { kDone, kAlreadyOld, kNotTheFile, kFailed };

PutBack PutBackInto(const Journal& j) {
    const int fd = detail::Open(j.target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return errno == EACCES || errno == EPERM ? PutBack::kFailed : PutBack::kNotTheFile;
    struct stat st {};
    PutBack result = PutBack::kFailed;
    std::string now;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != j.device || st.st_ino != j.inode) {
        result = PutBack::kNotTheFile;
    } else if (ReadFile(fd, now) && now == j.oldBytes) {
        result = PutBack::kAlreadyOld;
    } else if (detail::WriteAtWhole(fd, j.oldBytes.data(), j.oldBytes.size(), 0) &&
               detail::Truncate(fd, static_cast<off_t>(j.oldBytes.size())) == 0 && detail::Sync(fd) == 0) {
        result = PutBack::kDone;
    }
    detail::Close(fd);
    return result;
}

}  // namespace

std::vector<std::string> RecoverInterruptedSaves(CodePage cp) noexcept {
    std::vector<std::string> told;
    try {
        const std::string state = StateFolderPath();
        if (state.empty()) return told;
        const std::string folder = state + "/saving";
        DIR* dir = ::opendir(folder.c_str());
        if (dir == nullptr) return told;
        std::vector<std::string> names;
        while (const dirent* e = ::readdir(dir)) {
            const std::string_view name = e->d_name;
            if (detail::EndsWith(name, detail::kPartial) || detail::EndsWith(name, detail::kJournal))
                names.emplace_back(name);
        }
        ::closedir(dir);
        for (const std::string& name : names) {
            const std::string path = folder + "/" + name;
            const int fd = detail::Open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            if (fd < 0) continue;
            struct stat st {};
            if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || detail::Lock(fd, LOCK_EX | LOCK_NB) != 0) {
                detail::Close(fd);  // not a journal, or its save is still running
                continue;
            }
            if (detail::EndsWith(name, detail::kPartial)) {
                // Its writer died before it was complete: the file was not
                // touched yet.
                detail::Unlink(path.c_str());
                detail::Close(fd);
                continue;
            }
            std::string bytes;
            Journal j;
            if (!ReadFile(fd, bytes) || !Parse(bytes, j)) {
                told.push_back(Format(text::kSaveJournalDamaged, cp, path));
            } else {
                switch (PutBackInto(j)) {
                    case PutBack::kDone:
                        told.push_back(Format(text::kSavePutBack, cp, j.target));
                        [[fallthrough]];
                    case PutBack::kAlreadyOld:
                        if (detail::Unlink(path.c_str()) == 0) detail::SyncFolder(folder);
                        break;
                    case PutBack::kNotTheFile:
                        told.push_back(Format(text::kSaveFileReplaced, cp, j.target, path));
                        break;
                    case PutBack::kFailed:
                        told.push_back(Format(text::kSaveNotPutBack, cp, j.target, path));
                        break;
                }
            }
            detail::Close(fd);
        }
    } catch (...) {
        // Out of memory: what was found so far is told.
    }
    return told;
}

}  // namespace deck
