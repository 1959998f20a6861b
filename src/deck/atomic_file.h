// Replacing a file so that it holds either all of its old bytes or all of its
// new ones, whatever happens meanwhile (a full disk, a crash, a power cut).
#pragma once

#include <cstddef>
#include <string>

namespace deck {

// Writes a temporary file beside the target and renames it over the target
// on Commit. Destroying the writer without a successful Commit removes the
// temporary and leaves the target as it was.
//
// The target's permission bits (and, where allowed, its owner and group) go
// to the new file; a new file gets 0666 less the umask. When the target is a
// symbolic link, the file it points to is replaced and the link stays.
class AtomicFileWriter {
public:
    // Raises EFCreateError (with `path` as passed) when the temporary cannot
    // be made: missing folder, folder not writable, target a folder or not a
    // regular file, target not writable.
    explicit AtomicFileWriter(const std::string& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Writes all n bytes, looping over short writes. Raises EWriteError when
    // a write fails or makes no progress.
    void Write(const char* data, std::size_t n);

    // Flushes the new bytes to the disk and puts the file in the target's
    // place. Raises EWriteError when the bytes may not all have reached the
    // disk and EFCreateError when the file cannot take the target's place;
    // the target is then unchanged.
    void Commit();

    // Where the bytes are written and what they replace (for tests).
    const std::string& TempPath() const { return tempPath_; }
    const std::string& TargetPath() const { return realPath_; }

private:
    void Discard() noexcept;

    std::string path_;      // as passed, for messages
    std::string realPath_;  // the target with symbolic links resolved
    std::string dir_;       // folder of realPath_
    std::string tempPath_;
    int fd_ = -1;
    bool committed_ = false;
};

}  // namespace deck
