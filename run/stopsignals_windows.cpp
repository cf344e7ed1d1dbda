#include "run/stopsignals.h"

#include <windows.h>

#include <atomic>

namespace {

constexpr int InterruptSignal = 2; // SIGINT
constexpr int HangUpSignal = 1;    // SIGHUP

std::atomic<int> requested{0}; // the first request's signal number
bool installed = false;

// Runs on a thread of the system's: records the request and lets the program end itself.
BOOL WINAPI OnConsoleControl(DWORD event) {
    const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
    RequestStop(interrupt ? InterruptSignal : HangUpSignal);
    return TRUE;
}

} // namespace

void InstallStopSignals() {
    if (!installed) {
        installed = ::SetConsoleCtrlHandler(OnConsoleControl, TRUE) != 0;
    }
}

bool StopRequested() {
    return requested != 0;
}

int StopSignal() {
    return requested;
}

void RequestStop(int signal) {
    int none = 0;
    requested.compare_exchange_strong(none, signal);
}

int StopRequestDescriptor() {
    return -1;
}
