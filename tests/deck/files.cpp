/*
 * Captures the state of files, builds decks to save, and runs test code so that its ending comes
 * back as an Outcome. Catch turns an exception into that value, RunInChild brings it across a fork
 * as the child's exit status, and RunUnprivileged adds a change of user when the tests run as
 * root. LiteralLines splits bytes without the deck's own reader, for comparison with it.
 */
#include "files.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <stdexcept>

#include "deck/errors.h"
#include "support/sjis.h"

namespace test {

namespace fs = std::filesystem;

std::vector<std::string> EntriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

struct stat StatOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw std::runtime_error("test could not stat " + path);
    return st;
}

}  // namespace

mode_t PermissionBits(const std::string& path) { return StatOf(path).st_mode & 07777; }

FileState StateOf(const std::string& path) {
    const struct stat st = StatOf(path);
    // The values follow the order of FileState's fields. The seconds are widened before the
    // multiplication: 2 s and 5 ns give 2000000005.
    return {ReadBytes(path), st.st_ino, st.st_nlink, st.st_uid, st.st_gid, st.st_mode & 07777, st.st_size,
            st.st_blocks, std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
}

std::ostream& operator<<(std::ostream& os, const FileState& s) {
    return os << s.bytes.size() << " bytes \"" << s.bytes.substr(0, 24) << (s.bytes.size() > 24 ? "...\"" : "\"")
              << ", inode " << s.inode << ", " << s.links << " links, owner " << s.uid << ":" << s.gid
              << ", mode " << std::oct << s.mode << std::dec << ", size " << s.size << ", " << s.blocks
              << " blocks, mtime " << s.mtimeNs << " ns";
}

deck::TStringList NumberedDeck(const std::string& title, int cards) {
    using test::Sj;
    deck::TStringList list;
    list.Add(Sj(title));
    list.Add(std::to_string(cards));
    list.Add("12");
    for (int i = 0; i < cards; ++i) {
        list.Add(Sj("問題") + std::to_string(i) + " " + Sj(title));
        // The raw bytes are added after the conversion, so Sj does not see them; 0x7f cannot
        // follow the lead byte 0x81 in the code page.
        list.Add(Sj("答え|ｶﾅ") + "\x81\x7f\xa0\xfd");
    }
    return list;
}

Outcome Catch(const std::function<void()>& fn) {
    try {
        fn();
        return Outcome::kDone;
    } catch (const deck::EFOpenError&) {
        return Outcome::kOpenError;
    } catch (const deck::EFCreateError&) {
        return Outcome::kCreateError;
    } catch (const deck::EWriteError&) {
        return Outcome::kWriteError;
    } catch (const deck::EListError&) {
        return Outcome::kListError;
    } catch (...) {
        return Outcome::kOther;
    }
}

Outcome RunInChild(const std::function<void()>& setup, const std::function<void()>& fn) {
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // kOther is 5, so this is 6, a status no outcome has; it stays if setup throws, and the
        // parent then throws in turn.
        int code = static_cast<int>(Outcome::kOther) + 1;  // set-up failed
        try {
            setup();
            code = static_cast<int>(Catch(fn));
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    // The exit status has a meaning just when the child exited by itself, so a death by signal is
    // ruled out first.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > static_cast<int>(Outcome::kOther))
        throw std::runtime_error("child process failed to run the test code");
    return static_cast<Outcome>(WEXITSTATUS(status));
}

void DropPrivileges() {
    // The user goes last: without root's rights the groups could no longer be changed. Real,
    // effective and saved ids are all set, so the process cannot go back.
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kNoGroup, kNoGroup, kNoGroup) != 0 ||
        ::setresuid(kNobody, kNobody, kNobody) != 0)
        throw std::runtime_error("cannot drop privileges");
}

UnprivilegedStateFolder::UnprivilegedStateFolder() {
    if (::geteuid() != 0) return;
    std::string pattern = (fs::temp_directory_path() / "karteva-nobody-state-XXXXXX").string();
    // mkdtemp fills in the name in place and makes the folder for its owner alone, hence the
    // chown.
    if (::mkdtemp(pattern.data()) == nullptr || ::chown(pattern.c_str(), kNobody, kNoGroup) != 0)
        throw std::runtime_error("test could not make a state folder for nobody");
    path_ = pattern;
}

UnprivilegedStateFolder::~UnprivilegedStateFolder() {
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing out of the destructor.
    if (!path_.empty()) fs::remove_all(path_, ec);
}

void UnprivilegedStateFolder::Use() const {
    if (!path_.empty() && ::setenv("XDG_STATE_HOME", path_.c_str(), 1) != 0)
        throw std::runtime_error("cannot set XDG_STATE_HOME");
}

Outcome RunUnprivileged(const std::function<void()>& fn) {
    // Here fn runs in the test's own process and what it changes in memory stays; in a child that
    // is lost.
    if (::geteuid() != 0) return Catch(fn);
    // The user's own state folder, as every user has one.
    const UnprivilegedStateFolder state;
    return RunInChild(
        [&] {
            state.Use();
            DropPrivileges();
        },
        fn);
}

std::vector<std::string> LiteralLines(const std::string& file) {
    const std::string bytes = file.substr(0, file.find('\0'));
    std::vector<std::string> lines;
    std::size_t i = 0;
    // For "a\r\n\nb" this gives "a", an empty line and "b"; a line break at the very end adds no
    // empty line.
    while (i < bytes.size()) {
        const std::size_t start = i;
        i = bytes.find_first_of("\r\n", i);
        if (i == std::string::npos) i = bytes.size();
        lines.push_back(bytes.substr(start, i - start));
        if (i < bytes.size() && bytes[i] == '\r') ++i;
        if (i < bytes.size() && bytes[i] == '\n') ++i;
    }
    return lines;
}

}  // namespace test
