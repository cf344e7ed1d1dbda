#pragma once

#include "tapewindow/filelist.h"

#include <QObject>

#include <atomic>
#include <memory>

// The window's worker: it lives on its own thread and examines one file at a time through
// the tape library, posting its progress and its result back as queued signals.
class ExamineWorker : public QObject {
    Q_OBJECT
public:
    explicit ExamineWorker(const std::atomic<bool>* stop) : stop_(stop) {}

public slots:
    void examine(int id, const QString& path);
    // Writes the report page of the file, as info --report FILE.html writes it.
    void report(int id, const QString& input, const QString& page);

    // Splits the file into its takes in `folder`, as reeltune-cli split --output-dir does.
    void split(int id, const QString& input, const QString& folder);

signals:
    void progress(int id, int percent);
    void examined(int id, std::shared_ptr<tapewindow::FileRow> row);
    // `failure` is empty when the page was written, else what failed and the system's reason.
    void reported(int id, const QString& failure);
    void splitDone(int id, const QString& failure);

private:
    const std::atomic<bool>* stop_;
};
