// What start-up makes of the environment it is given: whether a session bus
// is there to be asked. No Qt.
#pragma once

#include <string>

namespace karteva {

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
