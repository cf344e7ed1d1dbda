#include "run/stopsignals.h"

#include <windows.h>

#include <atomic>

namespace {

std::atomic<bool> requested{false};
bool installed = false;

// Runs on a thread of the system's: records the request and lets the program end itself.
BOOL WINAPI OnConsoleControl(DWORD) {
    requested = true;
    return TRUE;
}

} // namespace

void InstallStopSignals() {
    if (!installed) {
        installed = ::SetConsoleCtrlHandler(OnConsoleControl, TRUE) != 0;
    }
}

bool StopRequested() {
    return requested;
}

int StopRequestDescriptor() {
    return -1;
}
