// Saving a file so that a failure leaves its old bytes: by replacing it with
// a new file where that can be done without changing what the file is, and
// otherwise by rewriting it in place once the room for the new bytes is
// reserved on the disk.
#pragma once

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "deck/detail/save_journal.h"

namespace deck {

// Writes a file's new bytes in one of two ways, chosen by the constructor.
//
// Replacing, the normal way: the bytes go to a temporary file beside the
// target, which Commit flushes and renames over the target. Destroying the
// writer without a successful Commit removes the temporary; the target then
// keeps all its old bytes whatever failed (a full disk, a crash, a power
// cut). The new file gets the target's owner and group, extended attributes
// (its access control list among them) and all its mode bits; where any of
// that cannot be given to it, the file is rewritten in place instead. A new
// file gets 0666 less the umask. While the temporary is being written it
// holds an flock, so that a later save of the same file removes only the
// temporaries of processes that died while saving.
//
// Rewriting in place, for an existing target that the process may write
// where a replacement would not do:
//   - the folder does not let the process create the temporary (a shared
//     folder that only its owner may change);
//   - the temporary cannot be given the target's owner and group (a user
//     saving a group-writable file that someone else owns would otherwise
//     become its owner);
//   - the target has other hard links, which a rename would cut off.
// The file keeps its inode, and with it its owner, group, permission bits
// and links. The room for the new length is reserved on the disk before the
// first old byte is overwritten, so a disk (or quota, or file-size limit)
// that cannot take the new bytes gives EWriteError and leaves the file with
// its old bytes and length. Then the old bytes are kept whole and synced in
// a journal in the state folder (detail/save_journal.h), the new bytes are
// written from the start over the old ones, and Commit cuts the file to the
// new length, flushes it and removes the journal. A failure on the way puts
// the old bytes back before the error is raised; a crash or a power cut
// leaves the journal, from which the next start puts them back
// (RecoverInterruptedSaves). On a copy-on-write file system overwriting can
// still need room the reservation did not cover. Where the file system
// cannot reserve room at all, see FitsWithoutReserving.
//
// When the target is a symbolic link, the file it points to is saved and the
// link stays.
class AtomicFileWriter {
public:
    // `size` is the number of bytes the caller will Write, when known: the
    // in-place way reserves it here, and without it holds the bytes in memory
    // until Commit. Write and Commit refuse any other count with EWriteError.
    //
    // Raises EFCreateError (with `path` as passed) when the file can be saved
    // in neither way: missing folder, target a folder or not a regular file,
    // target not writable, a new file in a folder that is not writable.
    // Raises EWriteError when the in-place way cannot reserve the room
    // (EFCreateError when the file system refuses for another reason than a
    // lack of room); the target is then unchanged. The in-place way also
    // needs to read the target and to write its journal into the state
    // folder (EFCreateError naming it when it cannot be made).
    explicit AtomicFileWriter(const std::string& path, std::optional<std::uint64_t> size = std::nullopt);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Writes all n bytes, looping over short writes. Raises EWriteError when
    // a write fails or makes no progress.
    void Write(const char* data, std::size_t n);

    // Replacing: flushes the new bytes to the disk and puts the file in the
    // target's place. Raises EWriteError when the bytes may not all have
    // reached the disk and EFCreateError when the file cannot take the
    // target's place; the target is then unchanged.
    // In place: cuts the file to the new length, flushes it and removes the
    // journal; raises EWriteError when that fails, with the old bytes put
    // back (or, where even that fails, left in the journal).
    void Commit();

    // Which way was chosen, where the bytes are written (empty in place) and
    // the file they go to (for tests).
    bool InPlace() const { return inPlace_; }
    const std::string& TempPath() const { return tempPath_; }
    const std::string& TargetPath() const { return realPath_; }

private:
    bool LockTemporary();
    bool TakeAttributes(const struct stat& target);
    void OpenInPlace();
    void KeepOldBytes();
    void Reserve(std::uint64_t size);
    void Overwrite(const char* data, std::size_t n);
    void CommitInPlace();
    void CommitReplacement();
    void Discard() noexcept;

    std::string path_;      // as passed, for messages
    std::string realPath_;  // the target with symbolic links resolved
    std::string dir_;       // folder of realPath_
    std::string tempPath_;
    int fd_ = -1;
    bool committed_ = false;
    std::optional<std::uint64_t> size_;
    std::uint64_t written_ = 0;

    // In place only.
    bool inPlace_ = false;
    std::uint64_t oldSize_ = 0;
    blkcnt_t oldBlocks_ = 0;
    bool reserved_ = false;     // fallocate was called: there may be room to give back
    bool overwritten_ = false;  // an old byte may have been replaced
    std::string pending_;       // the bytes until Commit, when the size was not told
    detail::SaveJournal journal_;  // the old bytes, from before the first change until Commit
};

// Whether a file of `oldSize` bytes may be rewritten in place to `newSize`
// bytes on a file system that cannot reserve room (no fallocate), given what
// fstatvfs tells of it. A file that does not grow needs no new room (unless
// it is sparse). One that grows needs the growth in whole blocks and one
// block more for the file system's own records, counted in the blocks free
// to unprivileged users; this is a check, not a reservation, so another
// writer can still take the room meanwhile. A file system that counts no
// blocks at all (f_blocks 0, such as ramfs) has no limit to check against.
bool FitsWithoutReserving(std::uint64_t oldSize, std::uint64_t newSize, const struct statvfs& fs);

}  // namespace deck
