// Test helpers for the deck tests: a temporary folder, whole-file reads and
// writes that do not go through the code under test, and running a piece of
// code as an unprivileged user.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "deck/string_list.h"
#include "support/files.h"
#include "support/temp_folder.h"
#include <vector>

namespace test {


// Names of the entries in `folder`, sorted.
std::vector<std::string> EntriesOf(const std::string& folder);

mode_t PermissionBits(const std::string& path);

// All that a save may change about a file: a save that fails must leave
// every part as it was, one that succeeds in place all but the bytes, the
// size, the blocks and the time.
struct FileState {
    std::string bytes;
    ino_t inode = 0;
    nlink_t links = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;
    off_t size = 0;
    blkcnt_t blocks = 0;
    std::int64_t mtimeNs = 0;
    bool operator==(const FileState&) const = default;
};
FileState StateOf(const std::string& path);
std::ostream& operator<<(std::ostream& os, const FileState& s);

// What a piece of code run by RunAs ended with.
enum class Outcome { kDone = 0, kOpenError, kCreateError, kWriteError, kListError, kOther };

// Runs `fn` and tells how it ended: normally or by one of the deck's errors.
Outcome Catch(const std::function<void()>& fn);

// Runs `fn` as the user "nobody" in a child process when the tests run as
// root (root ignores permission bits), or directly otherwise.
Outcome RunUnprivileged(const std::function<void()>& fn);

// Makes the calling process "nobody", in the group "nogroup" alone.
void DropPrivileges();

// A state folder of nobody's own, for a save run as nobody (when the tests
// run as root; nothing otherwise), removed at the end.
class UnprivilegedStateFolder {
public:
    UnprivilegedStateFolder();
    ~UnprivilegedStateFolder();
    UnprivilegedStateFolder(const UnprivilegedStateFolder&) = delete;
    UnprivilegedStateFolder& operator=(const UnprivilegedStateFolder&) = delete;
    // Makes it the calling process's state folder.
    void Use() const;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Runs `fn` in a child process (for process-wide limits such as
// RLIMIT_FSIZE) after `setup` has run there.
Outcome RunInChild(const std::function<void()>& setup, const std::function<void()>& fn);

// A deck of `cards` cards titled `title` (in UTF-8, saved in code page 932)
// whose every card holds its number and the title, so that any two differ
// all along, and bytes that are not valid in the code page. About 40 bytes
// a card.
deck::TStringList NumberedDeck(const std::string& title, int cards);

// The lines of file bytes by the rules read literally: the text ends at the
// first NUL; a line runs to the next CR or LF; after it one CR, then one
// LF, is skipped. A plain model of what the list's reader does.
std::vector<std::string> LiteralLines(const std::string& file);

inline constexpr uid_t kNobody = 65534;
inline constexpr gid_t kNoGroup = 65534;

}  // namespace test
