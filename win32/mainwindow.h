#pragma once

#include "run/mainform.h"
#include "run/runstate.h"
#include "run/systemfileservices.h"
#include "win32/filedialogs.h"
#include "win32/fonts.h"
#include "win32/maskedit.h"
#include "win32/scroller.h"
#include "win32/winrunwindow.h"

#include <windows.h>

#include <memory>
#include <string_view>
#include <vector>

// The program's one window, in the system's own controls, built from the window's table.
class TFormMain {
public:
    explicit TFormMain(HINSTANCE instance);
    ~TFormMain();
    TFormMain(const TFormMain&) = delete;
    TFormMain& operator=(const TFormMain&) = delete;

    HWND Handle() const { return hwnd_; }
    HWND Component(std::string_view name) const;
    HWND Component(Control control) const;

    RunState State() const;
    void SetState(RunState state);

    // Opens the window where it belongs, runs the program's main loop and returns its code.
    int Run();
    // Handles pending messages during a run; a WM_QUIT among them waits for the run's end.
    void ProcessMessages();

    FileDialog OpenDialog1{false, OpenDialogFilter};
    FileDialog SaveDialog1{true, SaveDialogFilter};

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateComponents();
    // Places, sizes and fonts every component for `dpi`, sizes the window to show them all and
    // puts it at `suggested` (the system's choice after a change of density) or at its
    // designed place, moved onto the monitor's work area if it would not fit there.
    void LayOut(int dpi, const RECT* suggested);
    void SetIcons(int dpi);
    // WM_ACTIVATE: the focused control kept when the window goes inactive, given back when
    // it is active again. True when the message is handled.
    bool Activated(WORD state, bool minimized);
    // Gives the focus to `control`, or to Start when it cannot take it; false when neither can.
    bool RestoreFocus(HWND control);
    void FormCreate();
    void Command(int id, int notification);

    void ButtonStartClick();
    void CheckBoxRestoreClick();
    void ButtonOpenFileClick();
    void WMDropFiles(HDROP drop);
    // Whether the window may close now; during a run it asks the run to stop instead.
    bool FormCloseQuery();
    // A close attempt or a session end: true when the program may end.
    bool CloseAttempt();

    HINSTANCE instance_;
    HWND hwnd_ = nullptr;
    std::vector<HWND> components_; // by the table's rows
    std::unique_ptr<FormFonts> fonts_;
    HICON icon_ = nullptr;
    HICON smallIcon_ = nullptr;
    HWND focus_ = nullptr; // the control that had the focus when the window went inactive
    MaskEdit maskEdit_;
    Scroller scroller_;
    WinRunWindow runWindow_{*this};
    SystemFileServices files_;
    bool quitPending_ = false;
    int quitCode_ = 0;
};
