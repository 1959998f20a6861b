// Where the program keeps what outlives a run, and how the folder is made.
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "deck/errors.h"
#include "deck/state_folder.h"
#include "support/temp_folder.h"

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // The old value is copied into old_ before the change, because setenv or unsetenv may
    // invalidate the pointer getenv gave. A variable that was not set leaves old_ empty, so the
    // destructor unsets it again instead of setting it to an empty string.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value->c_str(), 1); else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1); else ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, and the destructor reads it, so the name must outlive the guard;
    // the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

// Masks off the file type but keeps setuid, setgid and sticky with the permission bits, so a stray
// special bit fails the comparison too. When stat fails, the zeroed struct gives 0.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

TEST(StateFolder, FollowsXdgStateHomeOnlyWhenAbsolute) {
    test::TempFolder tmp;
    const std::string home = tmp.File("home");
    struct Case {
        std::optional<std::string> state;
        std::string expected;
    } cases[] = {
        {tmp.File("state"), tmp.File("state") + "/karteva"},
        {std::nullopt, home + "/.local/state/karteva"},
        {std::string(""), home + "/.local/state/karteva"},
        {std::string("relative/state"), home + "/.local/state/karteva"},
    };
    ScopedEnv homeEnv("HOME", home);
    for (const Case& c : cases) {
        ScopedEnv stateEnv("XDG_STATE_HOME", c.state);
        EXPECT_EQ(deck::StateFolderPath(), c.expected) << c.state.value_or("(unset)");
    }
    // These guards nest over homeEnv and are undone in reverse order: noHome puts the scratch home
    // back, then homeEnv the value from before the test.
    ScopedEnv noHome("HOME", std::nullopt);
    ScopedEnv noState("XDG_STATE_HOME", std::nullopt);
    EXPECT_EQ(deck::StateFolderPath(), "");
    EXPECT_THROW(deck::StateFolder(), deck::EFCreateError);
}

TEST(StateFolder, MakesEveryMissingFolderForItsOwnerAlone) {
    test::TempFolder tmp;
    ScopedEnv homeEnv("HOME", tmp.File("home"));
    ScopedEnv stateEnv("XDG_STATE_HOME", std::nullopt);
    const mode_t oldMask = ::umask(0);  // a careless umask must not widen it
    const std::string folder = deck::StateFolder();
    ::umask(oldMask);
    EXPECT_EQ(folder, tmp.File("home") + "/.local/state/karteva");
    for (const std::string& path : {tmp.File("home"), tmp.File("home") + "/.local",
                                    tmp.File("home") + "/.local/state", folder}) {
        EXPECT_EQ(ModeOf(path), 0700u) << path;
    }
    EXPECT_EQ(deck::StateFolder(), folder);  // there already: the same folder
}

TEST(StateFolder, AFileInTheWayIsAnErrorNamingTheFolder) {
    test::TempFolder tmp;
    // state is a plain file, so karteva cannot be made beneath it; the error must carry the full
    // path that was wanted, not that of the file in the way.
    tmp.Write("state", "not a folder");
    ScopedEnv stateEnv("XDG_STATE_HOME", tmp.File("state"));
    try {
        deck::StateFolder();
        FAIL() << "no error";
    } catch (const deck::EFCreateError& e) {
        EXPECT_EQ(e.Path(), tmp.File("state") + "/karteva");
    }
}

}  // namespace
