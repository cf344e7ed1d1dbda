#include "win32/messageloop.h"

bool TranslateForWindow(HWND window, MSG& msg) {
    return ::IsDialogMessageW(window, &msg) != FALSE;
}

namespace {

void Dispatch(HWND window, MSG& msg) {
    if (!TranslateForWindow(window, msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

} // namespace

int RunMessageLoop(HWND window) {
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        Dispatch(window, msg);
    }
    return static_cast<int>(msg.wParam);
}

bool ProcessPendingMessages(HWND window, int& quitCode) {
    bool quit = false;
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quit = true;
            quitCode = static_cast<int>(msg.wParam);
            continue;
        }
        Dispatch(window, msg);
    }
    return quit;
}
