#pragma once

#include "tape/split/splitfile.h"
#include "tapewindow/splitform.h"
#include "tapewindow/splitjob.h"
#include "tapewindow/texts.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;

// "Split into takes…": the cut rules, the shortest take, the names and the folder; the parts
// a dry run plans, shown before anything is written; then the split, with its progress and a
// way to stop it. The window runs what it asks on its worker and hands back the results.
class SplitDialog : public QDialog {
    Q_OBJECT
public:
    SplitDialog(tapewindow::Language language, std::string input,
                std::function<QString()> chooseFolder, QWidget* parent);

    tapewindow::SplitChoices choices() const;
    bool running() const { return running_; }

public slots:
    // Asks for the parts the choices make, written nothing (run by itself when shown).
    void preview();
    void write();
    void setProgress(int percent);
    void showResult(const std::shared_ptr<tapewindow::SplitJobResult>& result);

signals:
    void run(const SplitRequest& request); // to the worker, through the window
    void stopRequested();
    void splitEnded(const QString& failure); // a split (not a preview) ended

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void start(bool dryRun);
    void setRunning(bool running);
    QString text(tapewindow::Text t) const;

    tapewindow::Language language_;
    std::string input_;
    std::function<QString()> chooseFolder_;
    std::array<QCheckBox*, tapewindow::CutRules.size()> rules_{};
    QSpinBox* shortest_;
    QLineEdit* names_;
    QLineEdit* folder_;
    QPushButton* choose_;
    QTableWidget* parts_;
    QProgressBar* progress_;
    QLabel* status_;
    QPushButton* preview_;
    QPushButton* write_;
    QPushButton* stop_;
    QPushButton* close_;
    bool running_ = false;
    bool dryRun_ = true;
    bool shown_ = false;
};
