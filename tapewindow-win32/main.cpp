#include "tapewindow-win32/tapemainwindow.h"
#include "win32/messageloop.h"

#include <commctrl.h>
#include <objbase.h>
#include <windows.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES;
    ::InitCommonControlsEx(&controls);
    // The folder chooser is the shell's, which wants COM on this thread.
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    int code = 0;
    {
        TapeMainWindow window(instance, UserLanguage());
        ::ShowWindow(window.Handle(), show);
        window.AddPaths(CommandLinePaths(::GetCommandLineW()));
        // The keyboard works as in a dialog, in the job's dialog while one is open.
        MSG msg;
        while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
            const JobDialog* dialog = window.OpenSplitDialog();
            if (dialog == nullptr) {
                dialog = window.OpenMergeDialog();
            }
            HWND keys = dialog != nullptr && dialog->Handle() != nullptr ? dialog->Handle()
                                                                         : window.Handle();
            if (!TranslateForWindow(keys, msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
        code = static_cast<int>(msg.wParam);
    }
    ::CoUninitialize();
    return code;
}
