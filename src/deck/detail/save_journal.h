// The old bytes of a file that a save rewrites in place, kept complete and on
// the disk in the state folder's "saving" folder until the save is through,
// so that a crash, a power cut or a failing disk between two writes cannot
// leave the file half new and half old: the failing save puts them back
// itself, and otherwise the next start does (RecoverInterruptedSaves).
//
// A journal is first written as <id>.partial and renamed to <id>.journal once
// it is complete and synced; only then is the file touched. Its writer holds
// an flock on it for the life of the save, by which a later process tells a
// journal of a running save from one a dead process left.
//
// Layout: "KRTVJNL1", then as 64-bit numbers in the machine's order the
// file's device, inode, old length and the length of its path; the path's
// bytes; the old bytes; and a 64-bit FNV-1a checksum of all that comes
// before it.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

namespace deck::detail {

class SaveJournal {
public:
    SaveJournal() = default;
    ~SaveJournal();
    SaveJournal(const SaveJournal&) = delete;
    SaveJournal& operator=(const SaveJournal&) = delete;

    // Keeps the bytes of `target` (described by `st`, at the absolute or
    // relative `path`), read through `readFd`. Raises EWriteError when the
    // journal cannot be written whole and synced (nothing is left of it
    // then), EFCreateError naming the state folder when it cannot be made.
    void Keep(const std::string& path, int readFd, const struct stat& st);
    bool Kept() const { return fd_ >= 0; }

    // Writes the kept bytes back into `targetFd`, cuts it to their length
    // and syncs it; true when all that was done.
    bool PutBack(int targetFd) noexcept;

    // Removes the journal once the file holds bytes of a finished save (or
    // its old ones again). False when it could not be removed; it stays on
    // the disk then.
    bool Remove() noexcept;

    // Closes the journal without removing it, for the next start.
    void Leave() noexcept;

private:
    std::string folder_;
    std::string path_;
    int fd_ = -1;
    std::uint64_t dataAt_ = 0;  // where the old bytes start
    std::uint64_t oldSize_ = 0;
};

}  // namespace deck::detail
