#pragma once

#include "tapewindow/fixform.h"
#include "tapewindow/fixjob.h"
#include "tapewindow/texts.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

// "Fix…" for the selected files: the command line's fix options, then one batch on the
// window's worker, each file's row showing its result as it ends, with progress and Stop.
class FixDialog : public QDialog {
    Q_OBJECT
public:
    FixDialog(tapewindow::Language language, std::vector<std::string> inputs, QWidget* parent);

    tapewindow::FixChoices choices() const;
    bool running() const { return running_; }

public slots:
    void start();
    void setProgress(int percent);
    void fileStarted(int index);
    void fileDone(int index, const std::shared_ptr<tapewindow::FixFileOutcome>& outcome);
    void finished();

signals:
    void run(const std::shared_ptr<tapewindow::FixJobRequest>& request); // to the worker
    void stopRequested();

protected:
    void reject() override;

private:
    void setRunning(bool running);
    QString text(tapewindow::Text t) const;

    tapewindow::Language language_;
    std::vector<std::string> inputs_;
    FixRequest request_; // of the batch running
    QCheckBox* setTimecode_;
    QLineEdit* timecode_;
    QComboBox* aspect_;
    QComboBox* recording_;
    QLineEdit* recordingText_;
    QCheckBox* inPlace_;
    QLineEdit* folder_;
    QComboBox* badFrames_;
    QCheckBox* verify_;
    QTableWidget* files_;
    QProgressBar* progress_;
    QLabel* status_;
    QPushButton* start_;
    QPushButton* stop_;
    QPushButton* close_;
    bool running_ = false;
};
