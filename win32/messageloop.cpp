/*
 * Runs the program's message loops so that the main window's keyboard works like a dialog's, with
 * Enter clicking a focused push button. The blocking loop and the draining loop both pass each
 * message to TranslateForWindow first. They translate and dispatch only the messages it leaves
 * alone.
 */
#include "win32/messageloop.h"

namespace {

bool IsPushButton(HWND hwnd) {
    // A class name longer than the buffer is truncated, so it does not match "Button".
    wchar_t name[16] = {};
    ::GetClassNameW(hwnd, name, 16);
    const LONG type = ::GetWindowLongW(hwnd, GWL_STYLE) & BS_TYPEMASK;
    return _wcsicmp(name, L"Button") == 0 && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

} // namespace

bool TranslateForWindow(HWND window, MSG& msg) {
    // Enter clicks the focused button, as Space does: Windows users press Enter.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && ::IsChild(window, msg.hwnd) &&
        IsPushButton(msg.hwnd)) {
        ::SendMessageW(msg.hwnd, BM_CLICK, 0, 0);
        return true;
    }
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
    // A WM_QUIT is set aside rather than ending the drain, and the rest of the queue is still
    // handled. If there are several, the last one's code wins.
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
