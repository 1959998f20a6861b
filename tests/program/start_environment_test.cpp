// What start-up makes of its environment: the window system handed to Qt
// and whether a session bus is there to be asked.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>

#include "program/start_environment.h"
#include "support/temp_folder.h"

namespace karteva {
namespace {

// A null pointer stands for a variable that is not set and "" for one set to nothing; the rows try
// both, since the result has to be the same. An empty `expected` means that no platform is forced.
struct PlatformCase {
    const char* name;
    const char* qpaPlatform;
    bool platformOption;
    const char* display;
    const char* waylandDisplay;
    std::string expected;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PlatformCase; without it a failure would print the struct as raw bytes.
void PrintTo(const PlatformCase& c, std::ostream* os) { *os << c.name; }

class Platform : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(Platform, IsChosenByWhatTheDesktopOffers) {
    const PlatformCase& c = GetParam();
    EXPECT_EQ(ChooseQtPlatform(c.qpaPlatform, c.platformOption, c.display, c.waylandDisplay), c.expected);
}

// The last argument turns each row's name into part of the test name, so names have to be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Desktops, Platform,
    ::testing::Values(
        // XWayland beside Wayland: through X, natively should X fail.
        PlatformCase{"XServerBesideWayland", nullptr, false, ":0", "wayland-0", "xcb;wayland"},
        PlatformCase{"WaylandAlone", nullptr, false, nullptr, "wayland-0", "wayland"},
        PlatformCase{"WaylandAloneDisplayEmpty", nullptr, false, "", "wayland-1", "wayland"},
        // X alone, or nothing at all: Qt's own choice (X).
        PlatformCase{"XAlone", nullptr, false, ":0", nullptr, ""},
        PlatformCase{"XAloneWaylandEmpty", nullptr, false, ":1", "", ""},
        PlatformCase{"Nothing", nullptr, false, nullptr, nullptr, ""},
        // An explicit choice wins.
        PlatformCase{"VariableWins", "wayland", false, ":0", "wayland-0", ""},
        PlatformCase{"VariableWinsWaylandAlone", "offscreen", false, nullptr, "wayland-0", ""},
        PlatformCase{"OptionWins", nullptr, true, ":0", "wayland-0", ""},
        PlatformCase{"EmptyVariableIsNoChoice", "", false, ":0", "wayland-0", "xcb;wayland"}),
    [](const ::testing::TestParamInfo<PlatformCase>& info) { return std::string(info.param.name); });

// A listening Unix socket at `path`, closed with the object.
class ListeningSocket {
public:
    explicit ListeningSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address starts zeroed and at most size - 1 bytes are copied, so the path keeps its
        // closing zero.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        // || stops at the first failure, so bind and listen run only on a descriptor that exists.
        // bind also creates the socket file the test looks for.
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_, 1) != 0)
            throw std::runtime_error("cannot listen at " + path);
    }
    ~ListeningSocket() { ::close(fd_); }
    // A copy would close the same descriptor a second time.
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;

private:
    int fd_;
};

TEST(SessionBus, IsOfferedByItsAddressOrByTheRuntimeFoldersSocket) {
    test::TempFolder withSocket;
    test::TempFolder withFile;
    test::TempFolder withFolder;
    test::TempFolder empty;
    const ListeningSocket bus((withSocket.Path() / "bus").string());
    // The temporary stream is gone at the end of the statement, so the file is written and closed
    // before the checks.
    std::ofstream((withFile.Path() / "bus").string()) << "not a socket";
    std::filesystem::create_directory(withFolder.Path() / "bus");

    const std::string socketDir = withSocket.Path().string();
    // An address is enough by itself: the result has to be true whether or not anything listens
    // there, and also with a runtime folder that has no bus.
    EXPECT_TRUE(SessionBusOffered("unix:path=/run/user/1000/bus", nullptr));
    EXPECT_TRUE(SessionBusOffered("unix:path=/run/user/1000/bus", empty.Path().c_str()));
    EXPECT_TRUE(SessionBusOffered(nullptr, socketDir.c_str()));
    EXPECT_TRUE(SessionBusOffered("", socketDir.c_str()));
    EXPECT_FALSE(SessionBusOffered(nullptr, nullptr));
    EXPECT_FALSE(SessionBusOffered("", ""));
    EXPECT_FALSE(SessionBusOffered(nullptr, empty.Path().c_str()));
    // Something named bus is not enough; a plain file and, next, a folder of that name both have
    // to be refused.
    EXPECT_FALSE(SessionBusOffered(nullptr, withFile.Path().c_str()));
    EXPECT_FALSE(SessionBusOffered(nullptr, withFolder.Path().c_str()));
    EXPECT_FALSE(SessionBusOffered(nullptr, "/nonexistent-runtime-folder"));
}

}  // namespace
}  // namespace karteva
