#include "win32/mainwindow.h"

#include "run/processing.h"
#include "run/windowplacement.h"
#include "win32/components.h"
#include "win32/dpi.h"
#include "win32/messageloop.h"
#include "win32/text.h"

#include <shellapi.h>

#include <algorithm>
#include <string>

namespace {

constexpr wchar_t WindowClass[] = L"TFormMain";
constexpr DWORD WindowStyle = WS_OVERLAPPEDWINDOW;
// The program's icon, the first icon group of the executable.
constexpr int ProgramIcon = 1;

// The program's icon at that size; the system's default application icon when the
// executable's is missing or cannot be read.
HICON LoadProgramIcon(HINSTANCE instance, int size) {
    auto* icon = static_cast<HICON>(
        ::LoadImageW(instance, MAKEINTRESOURCEW(ProgramIcon), IMAGE_ICON, size, size, 0));
    return icon ? icon
                : ::CopyIcon(::LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION)));
}

Place PlaceOf(const RECT& r) {
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// The work area of the monitor that holds most of `window`: the screen without the task bar.
Place WorkAreaFor(const Place& window) {
    const RECT rect{window.left, window.top, window.left + window.width,
                    window.top + window.height};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor);
    return PlaceOf(monitor.rcWork);
}

void RegisterWindowClass(HINSTANCE instance, WNDPROC proc) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = proc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadProgramIcon(instance, ::GetSystemMetrics(SM_CXICON));
    windowClass.hIconSm = LoadProgramIcon(instance, ::GetSystemMetrics(SM_CXSMICON));
    windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // The colour of button faces behind the controls.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = WindowClass;
    ::RegisterClassExW(&windowClass);
}

} // namespace

TFormMain::TFormMain(HINSTANCE instance) : instance_(instance) {
    RegisterWindowClass(instance_, WindowProc);
    const Place& outer = MainForm.outer;
    ::CreateWindowExW(0, WindowClass, Widen(MainForm.title).c_str(), WindowStyle, outer.left,
                      outer.top, outer.width, outer.height, nullptr, nullptr, instance_, this);
}

TFormMain::~TFormMain() {
    if (hwnd_) {
        ::DestroyWindow(hwnd_);
    }
    ::DestroyIcon(icon_);
    ::DestroyIcon(smallIcon_);
}

HWND TFormMain::Component(std::string_view name) const {
    const FormControl* control = FindFormControl(name);
    return control ? components_[static_cast<std::size_t>(FormControlId(*control) - FirstControlId)]
                   : nullptr;
}

HWND TFormMain::Component(Control control) const {
    return Component(FormControlOf(control).name);
}

RunState TFormMain::State() const {
    return static_cast<RunState>(::GetWindowLongPtrW(Component("ButtonStart"), GWLP_USERDATA));
}

void TFormMain::SetState(RunState state) {
    ::SetWindowLongPtrW(Component("ButtonStart"), GWLP_USERDATA, state);
}

int TFormMain::Run() {
    ::ShowWindow(hwnd_, SW_SHOWNORMAL);
    ::UpdateWindow(hwnd_);
    ::SetFocus(Component("ButtonStart"));
    return RunMessageLoop(hwnd_);
}

void TFormMain::ProcessMessages() {
    int code = 0;
    if (ProcessPendingMessages(hwnd_, code)) {
        quitPending_ = true;
        quitCode_ = code;
    }
}

LRESULT CALLBACK TFormMain::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* form =
            static_cast<TFormMain*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->hwnd_ = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TFormMain*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return form ? form->Handle(message, wParam, lParam)
                : ::DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT TFormMain::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        CreateComponents();
        FormCreate();
        return 0;
    case WM_COMMAND:
        Command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_ACTIVATE:
        if (Activated(LOWORD(wParam), HIWORD(wParam) != 0)) {
            return 0;
        }
        break;
    case WM_DROPFILES:
        WMDropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_CLOSE:
        CloseAttempt();
        return 0;
    case WM_QUERYENDSESSION:
        return CloseAttempt() ? TRUE : FALSE;
    case WM_DPICHANGED:
        // Moved to a monitor of another density, or the density changed: the suggested
        // rectangle keeps the window where the user sees it.
        LayOut(LOWORD(wParam), reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_SIZE:
        scroller_.Resized();
        break;
    case WM_HSCROLL:
        scroller_.Scroll(SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_VSCROLL:
        scroller_.Scroll(SB_VERT, LOWORD(wParam));
        return 0;
    case WM_NCDESTROY:
        hwnd_ = nullptr;
        break;
    default:
        break;
    }
    return ::DefWindowProcW(hwnd_, message, wParam, lParam);
}

void TFormMain::CreateComponents() {
    const int dpi = WindowDpi(hwnd_);
    const FormControl* previous = nullptr;
    for (const FormControl& c : MainFormControls()) {
        components_.push_back(CreateComponent(hwnd_, instance_, c, previous, dpi));
        previous = &c;
    }
    maskEdit_.Attach(Component("MaskEditStartTC"));
    LayOut(dpi, nullptr);
}

void TFormMain::LayOut(int dpi, const RECT* suggested) {
    // The new fonts are in use before the old ones go.
    auto fonts = std::make_unique<FormFonts>(dpi);
    scroller_.ScrollHome();
    SIZE content{};
    const auto controls = MainFormControls();
    for (std::size_t row = 0; row < controls.size(); ++row) {
        const FormControl& c = controls[row];
        HWND hwnd = components_[row];
        if (!hwnd) {
            continue;
        }
        const Place place = PlaceInWindow(c, dpi);
        ::SetWindowPos(hwnd, nullptr, place.left, place.top, place.width, place.height,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        ::SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(fonts->For(c)), TRUE);
        if (c.autoSize) {
            FitLabelToText(hwnd);
        }
        content.cx = std::max<LONG>(content.cx, place.left + place.width);
        content.cy = std::max<LONG>(content.cy, place.top + place.height);
    }
    fonts_ = std::move(fonts);
    SetIcons(dpi);

    // The client area is the designed one scaled, and never smaller than the controls, so
    // that no scroll bar appears at any density.
    const Place& designed = MainForm.outer;
    const Place frame96 = PlaceOf(FrameAround({}, WindowStyle, 0, DesignDpi));
    const SIZE client{std::max<LONG>(Scaled(designed.width - frame96.width, dpi), content.cx),
                      std::max<LONG>(Scaled(designed.height - frame96.height, dpi), content.cy)};
    const Place outer = PlaceOf(FrameAround({0, 0, client.cx, client.cy}, WindowStyle, 0, dpi));
    Place window{designed.left, designed.top, outer.width, outer.height};
    if (suggested) {
        window = {suggested->left, suggested->top,
                  std::max<int>(outer.width, suggested->right - suggested->left),
                  std::max<int>(outer.height, suggested->bottom - suggested->top)};
    } else {
        window = FitToArea(window, WorkAreaFor(window));
    }
    ::SetWindowPos(hwnd_, nullptr, window.left, window.top, window.width, window.height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    // The window scrolls once the user makes it smaller than its controls.
    scroller_.SetContent(hwnd_, content);
    ::InvalidateRect(hwnd_, nullptr, TRUE);
}

void TFormMain::SetIcons(int dpi) {
    HICON icon = LoadProgramIcon(instance_, SystemMetric(SM_CXICON, dpi));
    HICON smallIcon = LoadProgramIcon(instance_, SystemMetric(SM_CXSMICON, dpi));
    ::SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    ::SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
    ::DestroyIcon(icon_);
    ::DestroyIcon(smallIcon_);
    icon_ = icon;
    smallIcon_ = smallIcon;
}

bool TFormMain::Activated(WORD state, bool minimized) {
    if (state == WA_INACTIVE) {
        // A dialog, the erase question or another program takes over: the control in hand is
        // the one the user comes back to.
        HWND focus = ::GetFocus();
        if (focus && ::IsChild(hwnd_, focus)) {
            focus_ = focus;
        }
        return false;
    }
    return !minimized && RestoreFocus(focus_);
}

bool TFormMain::RestoreFocus(HWND control) {
    // A control the run has disabled cannot take it: Start, which is never disabled while the
    // window is idle, takes it then.
    if (!control || !::IsWindow(control) || !::IsWindowEnabled(control) ||
        !::IsWindowVisible(control)) {
        control = Component("ButtonStart");
    }
    if (!::IsWindowEnabled(control)) {
        return false;
    }
    ::SetFocus(control);
    return true;
}

void TFormMain::FormCreate() {
    ::DragAcceptFiles(hwnd_, TRUE);
}

void TFormMain::Command(int id, int notification) {
    if (notification != BN_CLICKED) {
        return;
    }
    const auto controls = MainFormControls();
    const int row = id - FirstControlId;
    if (row < 0 || row >= static_cast<int>(controls.size())) {
        return;
    }
    const std::string_view name = controls[static_cast<std::size_t>(row)].name;
    if (name == "ButtonStart") {
        ButtonStartClick();
    } else if (name == "ButtonOpenFile") {
        ButtonOpenFileClick();
    } else if (name == "CheckBoxRestore") {
        CheckBoxRestoreClick();
    }
}

void TFormMain::ButtonStartClick() {
    // A whole timecode or no run: the field has refused to let go, and says why.
    if (State() == rsIdle && !maskEdit_.IsComplete()) {
        maskEdit_.RefuseToLeave();
        return;
    }
    // The control the user started from gets the focus back once the run is over: the run
    // disables the others, which drops the focus.
    const bool starting = State() == rsIdle;
    HWND before = ::GetFocus();
    ::ButtonStartClick(runWindow_, files_);
    runWindow_.FlushDisplay();
    if (starting && State() == rsIdle) {
        HWND control = ::IsChild(hwnd_, before) ? before : nullptr;
        // Behind another program's window the control waits for the window's activation.
        if (::GetActiveWindow() == hwnd_) {
            RestoreFocus(control);
        } else {
            focus_ = control;
        }
    }
    // A quit that arrived during the run ends the program now that the run is over.
    if (quitPending_ && State() == rsIdle) {
        quitPending_ = false;
        ::PostQuitMessage(quitCode_);
    }
}

void TFormMain::CheckBoxRestoreClick() {
    // A restore run writes a new file: it never works in place.
    HWND inplace = Component("CheckBoxInplace");
    if (::SendMessageW(Component("CheckBoxRestore"), BM_GETCHECK, 0, 0) == BST_CHECKED) {
        ::SendMessageW(inplace, BM_SETCHECK, BST_UNCHECKED, 0);
        ::EnableWindow(inplace, FALSE);
    } else {
        ::EnableWindow(inplace, TRUE);
    }
}

void TFormMain::ButtonOpenFileClick() {
    if (OpenDialog1.Execute(hwnd_)) {
        ::SetWindowTextW(Component("EditFileName"), OpenDialog1.FileName.c_str());
    }
}

void TFormMain::WMDropFiles(HDROP drop) {
    if (State() == rsIdle) {
        const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            std::wstring name(::DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
            name.resize(::DragQueryFileW(drop, i, name.data(), static_cast<UINT>(name.size())));
            ::SetWindowTextW(Component("EditFileName"), name.c_str());
        }
    }
    ::DragFinish(drop);
}

bool TFormMain::FormCloseQuery() {
    if (State() == rsRunning) {
        SetState(rsCloseRequested);
        ::EnableWindow(Component("ButtonStart"), FALSE);
        return false;
    }
    return true;
}

bool TFormMain::CloseAttempt() {
    if (!FormCloseQuery()) {
        return false;
    }
    // The window stays on screen: a pending run still finishes its step and cleans up, and the
    // main loop ends once the Start handler has returned to it.
    runWindow_.Terminate();
    return true;
}
