#pragma once

#include "tape/split/splitfile.h"
#include "tapewindow/filelist.h"
#include "tapewindow/fixjob.h"
#include "tapewindow/jobresult.h"
#include "tapewindow/mergejob.h"
#include "tapewindow/reportjob.h"
#include "tapewindow/splitjob.h"

#include <QObject>

#include <atomic>
#include <memory>

Q_DECLARE_METATYPE(tapewindow::JobResult)
Q_DECLARE_METATYPE(tapewindow::ReportJobRequest)
Q_DECLARE_METATYPE(SplitRequest)
Q_DECLARE_METATYPE(MergeRequest)

// The window's worker: it lives on its own thread and runs one job at a time through the
// toolkit-free jobs of tapewindow/, posting its progress and its typed result back as queued
// signals.
class ExamineWorker : public QObject {
    Q_OBJECT
public:
    explicit ExamineWorker(const std::atomic<bool>* stop) : stop_(stop) {}

    // The types the signals carry across the threads, registered once.
    static void RegisterTypes();

    // Stops the job running or waiting (not the examinations), from the window's thread; the
    // window clears it before it asks for the next job.
    void cancelJobs() { cancel_ = true; }
    void clearCancel() { cancel_ = false; }

public slots:
    void examine(int id, const QString& path);
    // Writes the report of the file, as info writes it in that format.
    void report(int id, const tapewindow::ReportJobRequest& request);
    // Splits the file into its takes (or plans them, dry), as reeltune-cli split does.
    void split(int id, const SplitRequest& request);
    // Merges the passes (or plans it, dry), as reeltune-cli merge does.
    void merge(int id, const MergeRequest& request);
    // Fixes the files as one batch, as reeltune-cli fix does, each file's end posted as it comes.
    void fix(int id, const std::shared_ptr<tapewindow::FixJobRequest>& request);

signals:
    void progress(int id, int percent);
    void examined(int id, std::shared_ptr<tapewindow::FileRow> row);
    void reported(int id, const tapewindow::JobResult& result);
    void splitDone(int id, std::shared_ptr<tapewindow::SplitJobResult> result);
    void mergeDone(int id, std::shared_ptr<tapewindow::MergeJobResult> result);
    void fixStarted(int index);
    void fixFileDone(int index, std::shared_ptr<tapewindow::FixFileOutcome> outcome);
    void fixDone(int id);

private:
    // An examination stops with the window; a job also by its own cancel.
    TapeContext ContextFor(int id, bool job);

    const std::atomic<bool>* stop_;
    std::atomic<bool> cancel_{false};
    int shown_ = -1;
};
