#pragma once

#include <windows.h>

// The window's keyboard (Tab, the arrows in the radio group) works like a dialog's.
bool TranslateForWindow(HWND window, MSG& msg);

// The program's main loop: until WM_QUIT, whose code it returns.
int RunMessageLoop(HWND window);

// Handles every pending message and returns. A WM_QUIT among them is taken out of the queue:
// the result is then true and `quitCode` its code, for the caller to post again later.
bool ProcessPendingMessages(HWND window, int& quitCode);
