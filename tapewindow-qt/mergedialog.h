#pragma once

#include "tape/merge/mergerun.h"
#include "tapewindow/mergejob.h"
#include "tapewindow/texts.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

// "Merge as passes of one tape…": the plan first (the merge's dry run: the output's frames,
// where each stretch comes from, what stays damaged, the re-capture list), then the output's
// name asked and the merge written, with its progress and a way to stop it. The window runs
// what it asks on its worker and hands back the results.
class MergeDialog : public QDialog {
    Q_OBJECT
public:
    // `askOutput` asks the merged file's name, offered the default; empty: not now.
    MergeDialog(tapewindow::Language language, std::vector<std::string> passes,
                std::function<QString(const QString&)> askOutput, QWidget* parent);

    bool running() const { return running_; }

public slots:
    void write();
    void setProgress(int percent);
    void showResult(const std::shared_ptr<tapewindow::MergeJobResult>& result);

signals:
    void run(const MergeRequest& request); // to the worker, through the window
    void stopRequested();
    void mergeEnded(const QString& failure); // the merge (not its plan) ended
    void merged(const QString& output);      // written: the window lists it

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void start(MergeRequest request);
    void setRunning(bool running);
    void showPlan(const tapewindow::MergeJobResult& result);
    QString text(tapewindow::Text t) const;

    tapewindow::Language language_;
    std::vector<std::string> passes_;
    std::function<QString(const QString&)> askOutput_;
    QTableWidget* facts_;
    QTableWidget* sources_;
    QLabel* sourcesMore_;
    QTableWidget* recapture_;
    QLabel* recaptureNone_;
    QProgressBar* progress_;
    QLabel* status_;
    QPushButton* write_;
    QPushButton* stop_;
    QPushButton* close_;
    bool running_ = false;
    bool planned_ = false;
    bool dryRun_ = true;
    bool shown_ = false;
};
