/*
 * Registers the common control classes before the window exists, since its creation builds the
 * progress bar, then returns the main loop's code.
 */
#include "win32/mainwindow.h"

#include <commctrl.h>
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES;
    ::InitCommonControlsEx(&controls);
    TFormMain FormMain(instance);
    return FormMain.Run();
}
