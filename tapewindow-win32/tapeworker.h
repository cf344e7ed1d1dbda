#pragma once

// First: the system's header before the file services', as their Windows side includes them.
#include "run/systemfileservices.h"

#include "tape/context.h"
#include "tape/split/splitfile.h"
#include "tapewindow/filelist.h"
#include "tapewindow/fixjob.h"
#include "tapewindow/jobresult.h"
#include "tapewindow/mergejob.h"
#include "tapewindow/reportjob.h"
#include "tapewindow/splitjob.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// The tape window's work, one job at a time on a thread of its own through the tape
// library's context: each job's progress and end are posted to the window as messages, so
// the window answers meanwhile and touches the results only on its own thread.
inline constexpr UINT WM_TAPE_PROGRESS = WM_APP + 1; // wParam: row id, lParam: percent
inline constexpr UINT WM_TAPE_EXAMINED = WM_APP + 2; // lParam: a FileRow* the window takes
inline constexpr UINT WM_TAPE_WORKDONE = WM_APP + 3; // lParam: a JobResult* the window takes
inline constexpr UINT WM_TAPE_SPLIT = WM_APP + 4;    // lParam: a SplitJobResult* it takes
inline constexpr UINT WM_TAPE_MERGED = WM_APP + 5;   // lParam: a MergeJobResult* it takes
// WM_APP + 6 is the dialogs'. A fix's files, each as it starts and as it ends, then its end.
inline constexpr UINT WM_TAPE_FIX_STARTED = WM_APP + 7; // wParam: the file's index
inline constexpr UINT WM_TAPE_FIX_FILE = WM_APP + 8;    // wParam: index, lParam: a FixFileOutcome*
inline constexpr UINT WM_TAPE_FIXED = WM_APP + 9;

class TapeWorker {
public:
    TapeWorker() = default;
    ~TapeWorker() { Stop(); }
    TapeWorker(const TapeWorker&) = delete;
    TapeWorker& operator=(const TapeWorker&) = delete;

    // The window the messages go to.
    void Attach(HWND window) { window_ = window; }
    void Examine(int id, const std::string& path);
    void WriteReport(int id, const tapewindow::ReportJobRequest& request);
    // The split (or, dry, its plan) and the merge (or its plan) with their parts and plans.
    void Split(int id, const SplitRequest& request);
    void Merge(int id, const MergeRequest& request);
    // The fix of the files as one batch, each file's start and result posted as it comes.
    void Fix(int id, const tapewindow::FixJobRequest& request);
    // The job ended (its message arrived): its thread is done.
    void Finished();
    // Asks the job to stop at its next frame, and waits for it: it leaves only finished
    // results, its partial outputs removed.
    void Stop();
    // Asks the job to stop at its next frame without waiting: its end arrives as a message.
    void Cancel() { stop_ = true; }
    bool Stopping() const { return stop_.load(); }

    // Frees what posted messages still carry once the window is gone.
    static void Discard(UINT message, LPARAM lParam);

private:
    void Start(std::function<void()> job);
    TapeContext ContextFor(int id, int& shown);

    HWND window_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
