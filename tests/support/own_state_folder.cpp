// Linked into every test program: the program's state folder (what it keeps
// between runs) is a fresh one of this test process's own, removed at its
// end, so that no test sees what another kept and none touches the home of
// whoever runs the tests. A test that wants another one sets XDG_STATE_HOME
// itself.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class OwnStateFolder {
public:
    OwnStateFolder() {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "karteva-state-XXXXXX").string();
        if (ec) pattern = "/tmp/karteva-state-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
        ::setenv("XDG_STATE_HOME", path_.c_str(), 1);
    }
    ~OwnStateFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

private:
    std::string path_;
};

const OwnStateFolder ownStateFolder;

}  // namespace
