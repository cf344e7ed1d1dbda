/*
 * Lets the user choose how one file is split into takes, previews the planned parts with a dry
 * run, then writes them. preview() and write() both go through start(). start() builds a
 * SplitRequest from choices() and emits run for the window's worker. showResult fills the parts
 * table from either kind of result. The first show previews by itself, and choosing a folder
 * previews again.
 */
#include "tapewindow-qt/splitdialog.h"

#include "run/filenames.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <limits>

using tapewindow::PartColumn;
using tapewindow::Text;

namespace {

// The parts table's column count, one column per PartColumn value.
constexpr int PartColumns = static_cast<int>(PartColumn::Count);

} // namespace

// The rule boxes are created in the constructor body, one per CutRules entry, so rules_ holds no
// null pointer once the constructor returns.
SplitDialog::SplitDialog(tapewindow::Language language, std::string input,
                         std::function<QString()> chooseFolder, QWidget* parent)
    : QDialog(parent), language_(language), input_(std::move(input)),
      chooseFolder_(std::move(chooseFolder)), shortest_(new QSpinBox(this)),
      names_(new QLineEdit(QString::fromUtf8(DefaultPartTemplate), this)),
      folder_(new QLineEdit(this)), choose_(new QPushButton(text(Text::Choose), this)),
      parts_(new QTableWidget(0, PartColumns, this)), progress_(new QProgressBar(this)),
      status_(new QLabel(this)), preview_(new QPushButton(text(Text::Preview), this)),
      write_(new QPushButton(text(Text::SplitWrite), this)),
      stop_(new QPushButton(text(Text::Stop), this)),
      close_(new QPushButton(text(Text::Close), this)) {
    setWindowTitle(text(Text::Split) + QStringLiteral(" ") +
                   QString::fromStdString(ExtractFileName(input_)));
    auto* rules = new QGroupBox(text(Text::SplitRules), this);
    auto* ruleLayout = new QVBoxLayout(rules);
    for (std::size_t i = 0; i < rules_.size(); ++i) {
        // rules_[i] and CutRules[i] share an index, and choices() relies on this to map each box
        // to its reason bit.
        rules_[i] = new QCheckBox(text(tapewindow::CutRules[i].text), rules);
        rules_[i]->setChecked(true); // --at's default: every rule
        ruleLayout->addWidget(rules_[i]);
    }
    shortest_->setObjectName(QStringLiteral("shortest"));
    // At least one frame. The upper bound is simply the largest int.
    shortest_->setRange(1, std::numeric_limits<int>::max());
    names_->setObjectName(QStringLiteral("names"));
    folder_->setObjectName(QStringLiteral("folder"));
    folder_->setPlaceholderText(text(Text::SplitFolderBeside));
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(choose_);
    auto* form = new QFormLayout;
    form->addRow(text(Text::SplitShortest), shortest_);
    form->addRow(text(Text::SplitNames), names_);
    form->addRow(text(Text::SplitFolder), folderRow);

    QStringList headings;
    for (int c = 0; c < PartColumns; ++c) {
        headings << text(tapewindow::HeadingOf(static_cast<PartColumn>(c)));
    }
    parts_->setHorizontalHeaderLabels(headings);
    parts_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    parts_->verticalHeader()->hide();
    parts_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    parts_->horizontalHeader()->setStretchLastSection(true);
    parts_->setWordWrap(false);
    progress_->setRange(0, 100);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(preview_);
    buttons->addStretch();
    for (QPushButton* b : {write_, stop_, close_}) {
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rules);
    layout->addLayout(form);
    layout->addWidget(parts_, 1);
    layout->addWidget(progress_);
    layout->addWidget(status_);
    layout->addLayout(buttons);

    // A chosen folder starts a fresh preview. An empty result, meaning nothing was chosen, leaves
    // the folder unchanged.
    connect(choose_, &QPushButton::clicked, this, [this] {
        const QString folder = chooseFolder_();
        if (!folder.isEmpty()) {
            folder_->setText(folder);
            preview();
        }
    });
    connect(preview_, &QPushButton::clicked, this, &SplitDialog::preview);
    connect(write_, &QPushButton::clicked, this, &SplitDialog::write);
    connect(stop_, &QPushButton::clicked, this, &SplitDialog::stopRequested);
    connect(close_, &QPushButton::clicked, this, &SplitDialog::reject);
    setRunning(false);
    resize(760, 520);
}

QString SplitDialog::text(Text t) const {
    return QString::fromUtf8(tapewindow::TextOf(t, language_));
}

// Builds the cut mask by OR-ing the reason of each checked rule. For example, with the first and
// third boxes checked it is CutRules[0].reason | CutRules[2].reason. With no box checked it is 0.
tapewindow::SplitChoices SplitDialog::choices() const {
    tapewindow::SplitChoices c;
    c.at = 0;
    for (std::size_t i = 0; i < rules_.size(); ++i) {
        if (rules_[i]->isChecked()) {
            c.at |= tapewindow::CutRules[i].reason;
        }
    }
    c.minFrames = shortest_->value();
    c.pattern = names_->text().toStdString();
    c.folder = folder_->text().toStdString();
    return c;
}

// Previews on the first show only, once the window's connections exist.
void SplitDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        preview();
    }
}

// Close is disabled while running, so this path is mostly reached by Escape.
void SplitDialog::reject() {
    if (running_) {
        emit stopRequested(); // the dialog closes once the worker has stopped
        return;
    }
    QDialog::reject();
}

void SplitDialog::preview() {
    start(true);
}

void SplitDialog::write() {
    start(false);
}

// Refuses to start while a job runs. dryRun_ records which kind of job is in flight, so showResult
// can tell a preview from a split.
void SplitDialog::start(bool dryRun) {
    if (running_) {
        return;
    }
    dryRun_ = dryRun;
    progress_->setValue(0);
    status_->clear();
    setRunning(true);
    emit run(tapewindow::SplitRequestOf(input_, choices(), dryRun));
}

// Locks every input, every rule box, Preview, Write and Close while running, and enables only
// Stop.
void SplitDialog::setRunning(bool running) {
    running_ = running;
    for (QWidget* w : std::initializer_list<QWidget*>{preview_, write_, close_, choose_, names_,
                                                      folder_, shortest_}) {
        w->setEnabled(!running);
    }
    for (QCheckBox* rule : rules_) {
        rule->setEnabled(!running);
    }
    stop_->setEnabled(running);
}

// Reports that arrive after showResult are ignored, so they cannot change the final bar.
void SplitDialog::setProgress(int percent) {
    if (running_) {
        progress_->setValue(percent);
    }
}

// The parts table is refilled from every result, whether preview or split, and even from a failed
// one.
void SplitDialog::showResult(const std::shared_ptr<tapewindow::SplitJobResult>& result) {
    setRunning(false);
    parts_->setRowCount(static_cast<int>(result->parts.size()));
    for (std::size_t i = 0; i < result->parts.size(); ++i) {
        for (int c = 0; c < PartColumns; ++c) {
            parts_->setItem(static_cast<int>(i), c,
                            new QTableWidgetItem(QString::fromStdString(tapewindow::PartCell(
                                result->parts[i], static_cast<PartColumn>(c)))));
        }
    }
    const QString failure = QString::fromStdString(tapewindow::FailureText(result->job, language_));
    // A preview wrote nothing: a full bar would say the takes were written.
    if (result->job.Done()) {
        progress_->setValue(dryRun_ ? 0 : 100);
    }
    // A failure takes the status line. A successful preview leaves it empty, as start() cleared
    // it.
    if (!failure.isEmpty()) {
        status_->setText(failure);
    } else if (!dryRun_) {
        status_->setText(text(Text::SplitWritten) + QStringLiteral(" ") +
                         QString::number(result->parts.size()));
    }
    // Only splits report to the window, so a preview never counts as a split ending.
    if (!dryRun_) {
        emit splitEnded(failure);
    }
}
