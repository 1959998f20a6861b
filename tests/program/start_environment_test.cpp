// What start-up makes of its environment: whether a session bus is there
// to be asked.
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

// A listening Unix socket at `path`, closed with the object.
class ListeningSocket {
public:
    explicit ListeningSocket(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd_, 1) != 0)
            throw std::runtime_error("cannot listen at " + path);
    }
    ~ListeningSocket() { ::close(fd_); }
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;

private:
    int fd_;
};

TEST(SessionBus, IsOfferedByItsAddressOrByTheRuntimeFoldersSocket) {
    testing_support::TempFolder withSocket;
    testing_support::TempFolder withFile;
    testing_support::TempFolder withFolder;
    testing_support::TempFolder empty;
    const ListeningSocket bus((withSocket.Path() / "bus").string());
    std::ofstream((withFile.Path() / "bus").string()) << "not a socket";
    std::filesystem::create_directory(withFolder.Path() / "bus");

    const std::string socketDir = withSocket.Path().string();
    EXPECT_TRUE(SessionBusOffered("unix:path=/run/user/1000/bus", nullptr));
    EXPECT_TRUE(SessionBusOffered("unix:path=/run/user/1000/bus", empty.Path().c_str()));
    EXPECT_TRUE(SessionBusOffered(nullptr, socketDir.c_str()));
    EXPECT_TRUE(SessionBusOffered("", socketDir.c_str()));
    EXPECT_FALSE(SessionBusOffered(nullptr, nullptr));
    EXPECT_FALSE(SessionBusOffered("", ""));
    EXPECT_FALSE(SessionBusOffered(nullptr, empty.Path().c_str()));
    EXPECT_FALSE(SessionBusOffered(nullptr, withFile.Path().c_str()));
    EXPECT_FALSE(SessionBusOffered(nullptr, withFolder.Path().c_str()));
    EXPECT_FALSE(SessionBusOffered(nullptr, "/nonexistent-runtime-folder"));
}

}  // namespace
}  // namespace karteva
