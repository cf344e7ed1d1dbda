/*
 * Runs the tape window's jobs on one background thread and hands their results back through posted
 * messages. Start joins any thread still held before launching the next, so only one job runs at a
 * time and starting a job waits for the previous one to return. Each job builds its result on the
 * worker thread and posts a raw pointer in lParam; from then on the window owns it, and Discard
 * frees it by message kind when no window will. Progress goes through the context ContextFor
 * builds, and Stop and Cancel both act through the one atomic flag that context points at.
 */
#include "tapewindow-win32/tapeworker.h"

#include "run/systemfileservices.h"
#include "tapewindow/examinejob.h"
#include "tapewindow/splitjob.h"

void TapeWorker::Start(std::function<void()> job) {
    // A std::thread that is still joinable must not be overwritten, so the previous thread is
    // joined first; this also blocks the caller until that job has returned.
    Finished();
    stop_ = false; // a job cancelled before does not stop this one
    thread_ = std::thread(std::move(job));
}

void TapeWorker::Finished() {
    // Not joinable when no job was started or it was already joined, so Start, Stop and the
    // destructor can all call this in any order.
    if (thread_.joinable()) {
        thread_.join();
    }
}

void TapeWorker::Stop() {
    // Set before the join so the running job sees the flag at its next check and returns instead
    // of running to its end.
    stop_ = true;
    Finished();
}

// Progress goes to the window as a percentage, once for each step.
TapeContext TapeWorker::ContextFor(int id, int& shown) {
    TapeContext context;
    // Points at the member flag, so the worker must outlive the job; the destructor's Stop joins
    // before the members go.
    context.stop = &stop_;
    // shown is the job lambda's local, captured by reference; it stays alive because the callback
    // only runs inside that job.
    context.progress = [this, id, &shown](const TapeProgress& now) {
        // E.g. position 512 of size 2048 gives 25; a size of 0 gives 0 rather than dividing by
        // zero, and shown starting at -1 lets the first 0 be posted.
        const int percent = now.size > 0 ? static_cast<int>(now.position * 100 / now.size) : 0;
        if (percent != shown) {
            shown = percent;
            ::PostMessageW(window_, WM_TAPE_PROGRESS, static_cast<WPARAM>(id), percent);
        }
    };
    return context;
}

void TapeWorker::Examine(int id, const std::string& path) {
    Start([this, id, path] {
        auto row = std::make_unique<tapewindow::FileRow>();
        row->id = id;
        row->path = path;
        row->kind = tapewindow::KindOfName(path);
        SystemFileServices files;
        int shown = -1;
        // Fills the row in place; its pointer is released only in the post, so the window receives
        // a finished row.
        tapewindow::ExamineRow(*row, files, ContextFor(id, shown));
        ::PostMessageW(window_, WM_TAPE_EXAMINED, static_cast<WPARAM>(id),
                       reinterpret_cast<LPARAM>(row.release()));
    });
}

void TapeWorker::WriteReport(int id, const tapewindow::ReportJobRequest& request) {
    Start([this, id, request] {
        SystemFileServices files;
        int shown = -1;
        auto result = std::make_unique<tapewindow::JobResult>(
            tapewindow::RunReportJob(request, files, ContextFor(id, shown)));
        ::PostMessageW(window_, WM_TAPE_WORKDONE, static_cast<WPARAM>(id),
                       reinterpret_cast<LPARAM>(result.release()));
    });
}

void TapeWorker::Split(int id, const SplitRequest& request) {
    Start([this, id, request] {
        SystemFileServices files;
        int shown = -1;
        auto result = std::make_unique<tapewindow::SplitJobResult>(
            tapewindow::RunSplitJob(request, files, ContextFor(id, shown)));
        ::PostMessageW(window_, WM_TAPE_SPLIT, static_cast<WPARAM>(id),
                       reinterpret_cast<LPARAM>(result.release()));
    });
}

void TapeWorker::Merge(int id, const MergeRequest& request) {
    Start([this, id, request] {
        SystemFileServices files;
        int shown = -1;
        auto result = std::make_unique<tapewindow::MergeJobResult>(
            tapewindow::RunMergeJob(request, files, ContextFor(id, shown)));
        ::PostMessageW(window_, WM_TAPE_MERGED, static_cast<WPARAM>(id),
                       reinterpret_cast<LPARAM>(result.release()));
    });
}

void TapeWorker::Fix(int id, const tapewindow::FixJobRequest& request) {
    Start([this, id, request] {
        SystemFileServices files;
        int shown = -1;
        tapewindow::FixJobEvents events;
        // Posts only the file's index, not the job's id: the window matches these to files by
        // index.
        events.started = [this](std::size_t index) {
            ::PostMessageW(window_, WM_TAPE_FIX_STARTED, index, 0);
        };
        events.finished = [this](std::size_t index, const tapewindow::FixFileOutcome& outcome) {
            // The outcome is passed by reference and lives only for the callback, so it is copied
            // to the heap before posting.
            auto row = std::make_unique<tapewindow::FixFileOutcome>(outcome);
            ::PostMessageW(window_, WM_TAPE_FIX_FILE, index,
                           reinterpret_cast<LPARAM>(row.release()));
        };
        tapewindow::RunFixJob(request.request, request.inputs, request.verify, files,
                              ContextFor(id, shown), events);
        ::PostMessageW(window_, WM_TAPE_FIXED, static_cast<WPARAM>(id), 0);
    });
}

void TapeWorker::Discard(UINT message, LPARAM lParam) {
    // The cast must match the type posted with each message; progress, fix-started and fixed carry
    // no pointer and fall through.
    if (message == WM_TAPE_EXAMINED) {
        delete reinterpret_cast<tapewindow::FileRow*>(lParam);
    } else if (message == WM_TAPE_WORKDONE) {
        delete reinterpret_cast<tapewindow::JobResult*>(lParam);
    } else if (message == WM_TAPE_SPLIT) {
        delete reinterpret_cast<tapewindow::SplitJobResult*>(lParam);
    } else if (message == WM_TAPE_MERGED) {
        delete reinterpret_cast<tapewindow::MergeJobResult*>(lParam);
    } else if (message == WM_TAPE_FIX_FILE) {
        delete reinterpret_cast<tapewindow::FixFileOutcome*>(lParam);
    }
}
