#include "deck/state_folder.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstdlib>

#include "deck/errors.h"

namespace deck {
namespace {

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

// Makes `path` and every missing folder above it with mode 0700; true when
// `path` is a folder at the end.
bool MakeFolders(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    const auto slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash))) return false;
    if (::mkdir(path.c_str(), 0700) == 0) return true;
    // Another process of the program may have made it meanwhile.
    return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string StateFolderPath() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (IsAbsolute(state)) return std::string(state) + "/karteva";
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home)) return std::string(home) + "/.local/state/karteva";
    return {};
}

std::string StateFolder() {
    std::string path = StateFolderPath();
    if (path.empty()) throw EFCreateError("$XDG_STATE_HOME/karteva");
    if (!MakeFolders(path)) throw EFCreateError(path);
    return path;
}

}  // namespace deck
