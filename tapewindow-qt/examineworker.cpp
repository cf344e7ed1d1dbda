/*
 * Runs the window's examinations and jobs on the worker's thread. Each slot builds a
 * SystemFileServices, runs the matching tapewindow function with a context from ContextFor, and
 * emits the result. Results are wrapped in shared_ptr or registered value types so queued signals
 * can carry them across threads.
 */
#include "tapewindow-qt/examineworker.h"

#include "run/systemfileservices.h"
#include "tapewindow/examinejob.h"

void ExamineWorker::RegisterTypes() {
    qRegisterMetaType<std::shared_ptr<tapewindow::FileRow>>();
    qRegisterMetaType<std::shared_ptr<tapewindow::SplitJobResult>>();
    qRegisterMetaType<tapewindow::JobResult>();
    qRegisterMetaType<tapewindow::ReportJobRequest>();
    qRegisterMetaType<SplitRequest>();
    qRegisterMetaType<MergeRequest>();
    qRegisterMetaType<std::shared_ptr<tapewindow::MergeJobResult>>();
    qRegisterMetaType<std::shared_ptr<tapewindow::FixJobRequest>>();
    qRegisterMetaType<std::shared_ptr<tapewindow::FixFileOutcome>>();
}

TapeContext ExamineWorker::ContextFor(int id, bool job) {
    // Resetting shown_ makes the first progress of each run emit, even at 0%; one shown_ serves
    // every run because jobs run one at a time.
    shown_ = -1;
    TapeContext context;
    // Examinations stop only with the window's flag; jobs also stop on cancel_.
    context.stop = job ? &cancel_ : stop_;
    context.progress = [this, id](const TapeProgress& now) {
        // Percent is position*100/size, so 50 of 200 gives 25; a size of 0 gives 0.
        const int percent = now.size > 0 ? static_cast<int>(now.position * 100 / now.size) : 0;
        // Emits only when the percent changes, at most once per whole percent.
        if (percent != shown_) {
            shown_ = percent;
            emit progress(id, percent);
        }
    };
    return context;
}

void ExamineWorker::examine(int id, const QString& path) {
    auto row = std::make_shared<tapewindow::FileRow>();
    row->id = id;
    row->path = path.toStdString();
    row->kind = tapewindow::KindOfName(row->path);
    SystemFileServices files;
    tapewindow::ExamineRow(*row, files, ContextFor(id, false));
    emit examined(id, row);
}

void ExamineWorker::report(int id, const tapewindow::ReportJobRequest& request) {
    SystemFileServices files;
    emit reported(id, tapewindow::RunReportJob(request, files, ContextFor(id, true)));
}

void ExamineWorker::split(int id, const SplitRequest& request) {
    SystemFileServices files;
    emit splitDone(id, std::make_shared<tapewindow::SplitJobResult>(
                           tapewindow::RunSplitJob(request, files, ContextFor(id, true))));
}

void ExamineWorker::merge(int id, const MergeRequest& request) {
    SystemFileServices files;
    emit mergeDone(id, std::make_shared<tapewindow::MergeJobResult>(
                           tapewindow::RunMergeJob(request, files, ContextFor(id, true))));
}

void ExamineWorker::fix(int id, const std::shared_ptr<tapewindow::FixJobRequest>& request) {
    SystemFileServices files;
    tapewindow::FixJobEvents events;
    // These signals carry the file's index in the batch, not the job id.
    events.started = [this](std::size_t index) { emit fixStarted(static_cast<int>(index)); };
    events.finished = [this](std::size_t index, const tapewindow::FixFileOutcome& outcome) {
        emit fixFileDone(static_cast<int>(index),
                         std::make_shared<tapewindow::FixFileOutcome>(outcome));
    };
    tapewindow::RunFixJob(request->request, request->inputs, request->verify, files,
                          ContextFor(id, true), events);
    // Emitted once RunFixJob returns, after every per-file signal it sent.
    emit fixDone(id);
}
