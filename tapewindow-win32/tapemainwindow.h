#pragma once

#include "tapewindow-win32/fixdialog.h"
#include "tapewindow-win32/mergedialog.h"
#include "tapewindow-win32/splitdialog.h"
#include "tapewindow-win32/tapeworker.h"
#include "tapewindow/filelist.h"
#include "tapewindow/tapeform.h"
#include "tapewindow/texts.h"

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TimelineControl;

// The tape window in the system's own controls, built from the window's table: the list of
// captures, each examined by itself on the worker's thread one after another; the selected
// file's timeline and its takes below; the actions on the selected file.
class TapeMainWindow {
public:
    TapeMainWindow(HINSTANCE instance, tapewindow::Language language);
    ~TapeMainWindow();
    TapeMainWindow(const TapeMainWindow&) = delete;
    TapeMainWindow& operator=(const TapeMainWindow&) = delete;

    HWND Handle() const { return window_; }
    HWND Control(std::string_view name) const;
    // Adds files (and the files inside folders), as a drop, the button or the command line.
    void AddPaths(const std::vector<std::string>& paths);
    bool Busy() const { return busyId_ != 0; }
    const tapewindow::FileList& Files() const { return list_; }
    const TimelineControl& Timeline() const;
    // The job dialog open now, or none.
    SplitDialog* OpenSplitDialog() const { return dynamic_cast<SplitDialog*>(dialog_.get()); }
    MergeDialog* OpenMergeDialog() const { return dynamic_cast<MergeDialog*>(dialog_.get()); }
    FixDialog* OpenFixDialog() const { return dynamic_cast<FixDialog*>(dialog_.get()); }

    // The questions the window asks; a test presets their answers.
    std::function<bool()> AskClose;               // stop the work and close?
    std::function<std::wstring()> AskReportName;  // empty: cancelled
    std::function<std::wstring()> AskSplitFolder; // empty: cancelled
    // The merged file's name, offered the default; empty: cancelled.
    std::function<std::wstring(const std::wstring&)> AskMergeName;
    std::function<std::vector<std::wstring>()> AskFiles; // none: cancelled
    std::function<void(const std::string&)> ShowFailure;
    // The program ends with its window; a test makes several in turn.
    bool QuitOnClose = true;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void ApplyDpi();
    void LayOut();
    void OnCommand(int id);
    void OnNotify(NMHDR* header);
    void OnExamined(std::unique_ptr<tapewindow::FileRow> row);
    void OnWorkDone(const std::string& failure);
    void OnDrop(HDROP drop);
    void StartNext();
    void ShowRow(std::size_t index);
    void ShowSelected();
    void UpdateActions();
    void RemoveSelected();
    void FitColumns(HWND list);
    // Gives the takes' list its pictures (none: null) and frees those it had.
    void SetTakePictures(HIMAGELIST pictures);
    void ChooseFiles();
    void SaveReport();
    void SplitIntoTakes();
    void MergePasses();
    void FixSelected();
    // Opens a job's dialog, whose Stop reaches the worker through the window.
    void Open(std::unique_ptr<JobDialog> dialog);
    // A dialog's job on the worker, now or once the file examined now is done.
    void RunJob(std::function<void()> job);
    void StopJob();
    void OnSplit(std::unique_ptr<tapewindow::SplitJobResult> result);
    void OnMerged(std::unique_ptr<tapewindow::MergeJobResult> result);
    void OnFixed();
    std::vector<std::size_t> SelectedExamined() const;
    bool Close();
    int Current() const; // the selected row, or -1
    std::wstring TextOf(tapewindow::Text text) const;

    tapewindow::Language language_;
    HWND window_ = nullptr;
    std::vector<HWND> controls_; // by the table's rows
    HFONT font_ = nullptr;
    int dpi_ = 96;
    tapewindow::FileList list_;
    TapeWorker worker_;
    int busyId_ = 0;
    std::function<void()> pendingJob_;  // a dialog's, waiting for the worker
    std::unique_ptr<JobDialog> dialog_; // one at a time: it is modal
    int shownId_ = 0;                   // the row whose timeline shows
    bool closing_ = false;
};

// The language of the user's Windows: Russian where it is Russian, else English.
tapewindow::Language UserLanguage();
// The names given on a command line, after the program's own, as UTF-8.
std::vector<std::string> CommandLinePaths(const wchar_t* commandLine);
