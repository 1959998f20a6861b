// The file operations of a save, each through one function, so that a test
// can make any one of them fail, or end the process just before it, and see
// what a crash or a failing disk at that point leaves behind.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace deck::detail {

enum class FileOp { kOpen, kLock, kRead, kWrite, kAllocate, kTruncate, kSync, kClose, kRename, kUnlink, kAttribute };

// What a hook returns to let the operation run; kShortWrite makes a write
// move only part of what it was asked (at least one byte); any other value
// is an errno the operation fails with instead of running.
inline constexpr int kRun = 0;
inline constexpr int kShortWrite = -1;

// Called before every operation below, in the calling thread; none by
// default. For tests.
using FileOpHook = int (*)(FileOp op);
void SetFileOpHook(FileOpHook hook) noexcept;

// The system calls of the same names, EINTR retried where the call may
// return it. Close always closes the descriptor.
int Open(const char* path, int flags, mode_t mode = 0);
int Lock(int fd, int operation);
ssize_t Read(int fd, void* data, std::size_t n, off_t at);
ssize_t Write(int fd, const void* data, std::size_t n);
ssize_t WriteAt(int fd, const void* data, std::size_t n, off_t at);
int Allocate(int fd, int mode, off_t at, off_t n);
int Truncate(int fd, off_t length);
int Sync(int fd);
int Close(int fd);
int Rename(const char* from, const char* to);
int Unlink(const char* path);
// fsetxattr and fremovexattr.
int SetAttribute(int fd, const char* name, const void* value, std::size_t n);
int RemoveAttribute(int fd, const char* name);

}  // namespace deck::detail
