#pragma once

#include "tapewindow/jobresult.h"
#include "tapewindow/texts.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Posted to the owner once a job's dialog has closed: the owner may let it go then.
inline constexpr UINT WM_TAPE_DIALOG_CLOSED = WM_APP + 6;

// A window of the tape window's own for one job (a split, a merge, a fix): modal to its owner,
// which stays disabled while it is open, in the system's controls at the owner's density. The job's
// dialogs say what their controls are and where they go; this makes them and their font, and
// does what every job has alike: its progress, Stop, Close and Escape, and a close asked for
// while the job runs, which stops it and leaves the dialog open to show what the stop left.
class JobDialog {
public:
    // The ids of the controls every job has, each dialog's own.
    struct JobControls {
        int progress;
        int status;
        int stop;
        int close;
    };

    JobDialog(HWND owner, tapewindow::Language language, const std::wstring& title, int width,
              int height, JobControls controls);
    virtual ~JobDialog();
    JobDialog(const JobDialog&) = delete;
    JobDialog& operator=(const JobDialog&) = delete;

    HWND Handle() const { return window_; }
    HWND Item(int id) const { return ::GetDlgItem(window_, id); }
    void Show();
    bool Running() const { return running_; }
    void SetProgress(int percent);
    // The job asked for ended before it began: stopped while it waited for the worker.
    virtual void NotRun(const tapewindow::JobResult& job) = 0;

    std::function<void()> StopRequested;

protected:
    // A button of the dialog's own clicked.
    virtual void OnClick(int id) = 0;
    // Enables the dialog's own controls for a job running or not.
    virtual void EnableControls(bool running) = 0;
    // Places the controls in the client area; `dpi` scales the design's lengths.
    virtual void LayOut(int width, int height) = 0;
    std::wstring TextOf(tapewindow::Text text) const;
    int Px(int designLength) const;
    void Close();
    // The job handed on: the progress and the status cleared, the controls set for it.
    void BeginJob();
    void SetRunning(bool running);

    HWND Button(int id, tapewindow::Text caption, DWORD style = BS_PUSHBUTTON);
    HWND Edit(int id, const std::wstring& text, DWORD style = ES_AUTOHSCROLL);
    HWND Label(int id, const std::wstring& text);
    // A drop-down list of `items`, the first chosen.
    HWND Combo(int id, const std::vector<std::wstring>& items);
    HWND List(int id, const std::vector<std::wstring>& headings);
    HWND Progress(int id);
    // Rows of cells into a report list, then its columns fitted to them.
    static void FillList(HWND list, const std::vector<std::vector<std::string>>& rows);
    // Every column of a report list as wide as its heading and its contents, whichever is the
    // wider, and the last one to the list's edge: nothing cut, no scrolling sideways for room
    // the list has.
    static void FitColumns(HWND list);
    static std::wstring WindowText(HWND control);
    void Move(HWND control, int left, int top, int width, int height) const;

    tapewindow::Language language_;
    int dpi_ = 96;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND Make(const wchar_t* type, const std::wstring& text, DWORD style, DWORD extended, int id);
    void OnCommand(int id, int code);

    JobControls controls_;
    bool running_ = false;
    HWND owner_;
    HWND window_ = nullptr;
    bool shown_ = false; // laid out only once its controls are made
    HFONT font_ = nullptr;
};
