#include "program/start_environment.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace karteva {
namespace {

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

// An address of no transport: the bus library refuses it at once, where an
// unset or empty address makes it start a bus of its own (dbus-launch).
constexpr const char* kNoBusAddress = "disabled:";

}  // namespace

std::string ChooseQtPlatform(const char* qpaPlatform, bool platformOption, const char* display,
                             const char* waylandDisplay) {
    if (IsSet(qpaPlatform) || platformOption) return {};
    if (!IsSet(waylandDisplay)) return {};
    return IsSet(display) ? "xcb;wayland" : "wayland";
}

std::string ChooseQtPlatformOfEnvironment(bool platformOption) {
    return ChooseQtPlatform(std::getenv("QT_QPA_PLATFORM"), platformOption, std::getenv("DISPLAY"),
                            std::getenv("WAYLAND_DISPLAY"));
}

bool SessionBusOffered(const char* busAddress, const char* runtimeDir) {
    if (IsSet(busAddress)) return true;
    if (!IsSet(runtimeDir)) return false;
    struct stat info {};
    const std::string socket = std::string(runtimeDir) + "/bus";
    return ::stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

void StartNoSessionBus() {
    if (SessionBusOffered(std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR"))) return;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", kNoBusAddress, 1);
}

}  // namespace karteva
