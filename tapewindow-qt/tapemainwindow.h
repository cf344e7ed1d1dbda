#pragma once

#include "tape/merge/mergerun.h"
#include "tape/split/splitfile.h"
#include "tapewindow/filelist.h"
#include "tapewindow/fixjob.h"
#include "tapewindow/jobresult.h"
#include "tapewindow/reportjob.h"
#include "tapewindow/texts.h"

#include <QPointer>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class QPushButton;
class QTableWidget;
class TimelineWidget;
class ExamineWorker;
class SplitDialog;
class FixDialog;
class MergeDialog;

// The tape window: the list of captures, each examined by itself on the worker thread one
// after another; the selected file's timeline and its takes below; the actions on the
// selected files.
class TapeMainWindow : public QWidget {
    Q_OBJECT
public:
    explicit TapeMainWindow(tapewindow::Language language, QWidget* parent = nullptr);
    ~TapeMainWindow() override;

    // Adds files (and the files inside folders), as a drop, the button or the command line.
    void addPaths(const QStringList& paths);
    // Whether the worker is examining a file or running a job.
    bool busy() const { return busyId_ != 0 || jobs_ > 0; }
    // The desktop session is ending: work in hand is asked about as a close is; false when
    // the user keeps working (the session's end is then cancelled), else the work has stopped,
    // leaving only finished results, before the session takes the process.
    bool endSession();
    const tapewindow::FileList& files() const { return list_; }
    // Asks whether to stop the work when the window is closed during it; a test presets it.
    void setCloseQuestion(std::function<bool()> ask) { askClose_ = std::move(ask); }
    // Asks where to save the report, its type by the extension (.html, .json, .csv; none:
    // .html); a test presets the answer (empty: cancelled).
    void setReportName(std::function<QString()> ask) { askReportName_ = std::move(ask); }
    // Asks the merged tape's name, offered a default; a test presets the answer (empty:
    // cancelled).
    void setMergeName(std::function<QString(const QString&)> ask) {
        askMergeName_ = std::move(ask);
    }
    // Asks the folder for the takes ("Choose…" in the split dialog); a test presets the answer
    // (empty: cancelled).
    void setSplitFolder(std::function<QString()> ask) { askSplitFolder_ = std::move(ask); }

signals:
    void examine(int id, const QString& path); // to the worker
    void writeReport(int id, const tapewindow::ReportJobRequest& request);
    void reportFinished(const QString& failure);
    void writeTakes(int id, const SplitRequest& request);
    void splitFinished(const QString& failure);
    void rowFinished(int id); // a row's examination ended (tests wait on it)
    void splitDialogShown(SplitDialog* dialog);
    void writeMerge(int id, const MergeRequest& request);
    void mergeFinished(const QString& failure);
    void writeFixes(int id, const std::shared_ptr<tapewindow::FixJobRequest>& request);
    void fixDialogShown(FixDialog* dialog);
    void fixFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Asks about work in hand, then stops it; false when the user keeps working.
    bool stopForEnd();
    void startNext();
    void onProgress(int id, int percent);
    void onExamined(int id, std::shared_ptr<tapewindow::FileRow> row);
    void showRow(std::size_t index);
    void showSelected();
    void removeSelected();
    void chooseFiles();
    void saveReport();
    QString reportNameFromDialog();
    void splitIntoTakes();
    void mergePasses();
    void fixSelected();
    // The selected rows that are examined, in the list's order.
    std::vector<std::size_t> selectedExamined() const;
    void connectJobs();
    // A job asked of the worker; `jobEnded` when its result is back.
    void jobStarted();
    void jobEnded();
    QString failureText(const tapewindow::JobResult& result) const;
    void updateActions();
    QString text(tapewindow::Text t) const;

    tapewindow::Language language_;
    tapewindow::FileList list_;
    QTableWidget* table_;
    TimelineWidget* timeline_;
    QTableWidget* takes_;
    QPushButton* add_;
    QPushButton* split_;
    QPushButton* merge_;
    QPushButton* fix_;
    QPushButton* report_;
    QThread thread_;
    ExamineWorker* worker_;
    std::atomic<bool> stop_{false};
    int busyId_ = 0;
    int jobs_ = 0; // asked of the worker, their results not back yet
    QPointer<SplitDialog> splitDialog_;
    QPointer<MergeDialog> mergeDialog_;
    QPointer<FixDialog> fixDialog_;
    std::function<QString(const QString&)> askMergeName_;
    std::function<bool()> askClose_;
    std::function<QString()> askReportName_;
    std::function<QString()> askSplitFolder_;
};
