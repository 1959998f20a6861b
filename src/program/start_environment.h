// What start-up makes of the environment it is given: the window system Qt
// is to use, and whether a session bus is there to be asked. No Qt.
#pragma once

#include <string>

namespace karteva {

// The platform to hand Qt where neither QT_QPA_PLATFORM (`qpaPlatform`) nor
// the -platform option names one; empty leaves the choice to Qt. Where an
// X server is offered beside Wayland (XWayland, as most Wayland desktops
// offer it), the program runs through X, where window positions, the menu
// keys and remembered places work as designed, and natively only should X
// fail; with Wayland alone, natively. The values are those of DISPLAY and
// WAYLAND_DISPLAY; null or empty means unset.
std::string ChooseQtPlatform(const char* qpaPlatform, bool platformOption, const char* display,
                             const char* waylandDisplay);

// The same, from the process's environment.
std::string ChooseQtPlatformOfEnvironment(bool platformOption);

// Whether a session bus can be reached without starting one: its address
// is set (`busAddress`, DBUS_SESSION_BUS_ADDRESS), or the user's runtime
// folder (`runtimeDir`, XDG_RUNTIME_DIR) holds its socket "bus".
bool SessionBusOffered(const char* busAddress, const char* runtimeDir);

// Where no session bus runs (ssh, a kiosk), points the process's session
// bus at an address that nothing answers, so that asking for it (as Qt's
// accessibility bridge does) fails at once instead of starting a bus that
// outlives the program. Call before the application object is made.
void StartNoSessionBus();

}  // namespace karteva
