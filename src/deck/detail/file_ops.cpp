/*
 * Puts a hook in front of each system call used here, so that a test can make the call fail or cut
 * a write short. Most functions hand their call to Run as a lambda; the two writes go through
 * RunWrite, which also picks the byte count, and Close asks the hook itself because it must not
 * loop. The hook pointer is the only state they share.
 */
#include "deck/detail/file_ops.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace deck::detail {
namespace {

// Relaxed order is enough for the pointer itself, but it publishes nothing else: data that a hook
// reads needs its own synchronization.
std::atomic<FileOpHook> hook{nullptr};

// The hook's word on the next operation: kRun, kShortWrite or an errno.
int Ask(FileOp op) {
    const FileOpHook h = hook.load(std::memory_order_relaxed);
    return h != nullptr ? h(op) : kRun;
}

// Runs `call` after asking the hook, again while it fails with EINTR.
template <class Call>
auto Run(FileOp op, Call call) -> decltype(call()) {
    // The hook is asked again on each round, so one that keeps answering EINTR keeps this loop
    // from ending.
    for (;;) {
        const int said = Ask(op);
        decltype(call()) rc;
        if (said > 0) {
            errno = said;
            rc = -1;
        } else {
            rc = call();
        }
        if (rc < 0 && errno == EINTR) continue;
        return rc;
    }
}

}  // namespace

void SetFileOpHook(FileOpHook h) noexcept { hook.store(h, std::memory_order_relaxed); }

int Open(const char* path, int flags, mode_t mode) {
    return Run(FileOp::kOpen, [&] { return ::open(path, flags, mode); });
}

int Lock(int fd, int operation) {
    return Run(FileOp::kLock, [&] { return ::flock(fd, operation); });
}

ssize_t Read(int fd, void* data, std::size_t n, off_t at) {
    return Run(FileOp::kRead, [&] { return ::pread(fd, data, n, at); });
}

namespace {

// Part of `n` when the hook asks for a short write.
template <class Call>
ssize_t RunWrite(std::size_t n, Call call) {
    for (;;) {
        const int said = Ask(FileOp::kWrite);
        ssize_t rc;
        if (said > 0) {
            errno = said;
            rc = -1;
        } else {
            // With n = 5 a short write asks for 2 bytes; n = 1 stays 1, since half of it would be
            // 0 and the caller would make no progress.
            rc = call(said == kShortWrite && n > 1 ? n / 2 : n);
        }
        if (rc < 0 && errno == EINTR) continue;
        return rc;
    }
}

}  // namespace

ssize_t Write(int fd, const void* data, std::size_t n) {
    return RunWrite(n, [&](std::size_t k) { return ::write(fd, data, k); });
}

ssize_t WriteAt(int fd, const void* data, std::size_t n, off_t at) {
    return RunWrite(n, [&](std::size_t k) { return ::pwrite(fd, data, k, at); });
}

int Allocate(int fd, int mode, off_t at, off_t n) {
    return Run(FileOp::kAllocate, [&] { return ::fallocate(fd, mode, at, n); });
}

int Truncate(int fd, off_t length) {
    return Run(FileOp::kTruncate, [&] { return ::ftruncate(fd, length); });
}

int Sync(int fd) {
    return Run(FileOp::kSync, [&] { return ::fsync(fd); });
}

int Close(int fd) {
    // Linux frees the descriptor even when close fails, EINTR included: it
    // is never retried.
    const int said = Ask(FileOp::kClose);
    // The descriptor is closed even when the hook wants a failure, so a simulated error leaks
    // nothing. errno is set afterwards because close may change it.
    const int rc = ::close(fd);
    if (said > 0) {
        errno = said;
        return -1;
    }
    return rc;
}

int Rename(const char* from, const char* to) {
    return Run(FileOp::kRename, [&] { return ::rename(from, to); });
}

int Unlink(const char* path) {
    return Run(FileOp::kUnlink, [&] { return ::unlink(path); });
}

int SetAttribute(int fd, const char* name, const void* value, std::size_t n) {
    // Flags of 0 create the attribute or replace the one already there.
    return Run(FileOp::kAttribute, [&] { return ::fsetxattr(fd, name, value, n, 0); });
}

int RemoveAttribute(int fd, const char* name) {
    return Run(FileOp::kAttribute, [&] { return ::fremovexattr(fd, name); });
}

}  // namespace deck::detail
