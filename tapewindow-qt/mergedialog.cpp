/*
 * Merges several passes of one tape in two steps. A dry run starts when the dialog first appears,
 * and its result fills the facts, sources and re-capture tables. A real write follows once the
 * user names an output. Both steps go through start(), which emits run for the window to pass to
 * the worker. showResult receives either result and tells them apart by its dryRun flag. Write
 * stays disabled until a dry run has succeeded (planned_).
 */
#include "tapewindow-qt/mergedialog.h"

#include "tapewindow/mergeplan.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using tapewindow::RecaptureColumn;
using tapewindow::SourceColumn;
using tapewindow::Text;

namespace {

// Builds a read-only table with no row numbers, columns sized to their contents and the last
// column stretched. All three tables use it.
QTableWidget* Table(int columns, QWidget* parent) {
    auto* table = new QTableWidget(0, columns, parent);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setWordWrap(false);
    return table;
}

// Replaces any item already in that cell, and the table takes ownership of the new item.
void SetCell(QTableWidget* table, int row, int column, const std::string& text) {
    table->setItem(row, column, new QTableWidgetItem(QString::fromStdString(text)));
}

} // namespace

// The tables start with no rows, and showPlan sets their row counts when a plan arrives. facts_
// has two columns, a label and its value.
MergeDialog::MergeDialog(tapewindow::Language language, std::vector<std::string> passes,
                         std::function<QString(const QString&)> askOutput, QWidget* parent)
    : QDialog(parent), language_(language), passes_(std::move(passes)),
      askOutput_(std::move(askOutput)), facts_(Table(2, this)),
      sources_(Table(static_cast<int>(SourceColumn::Count), this)), sourcesMore_(new QLabel(this)),
      recapture_(Table(static_cast<int>(RecaptureColumn::Count), this)),
      recaptureNone_(new QLabel(this)), progress_(new QProgressBar(this)),
      status_(new QLabel(this)), write_(new QPushButton(text(Text::MergeWrite), this)),
      stop_(new QPushButton(text(Text::Stop), this)),
      close_(new QPushButton(text(Text::Close), this)) {
    setWindowTitle(text(Text::Merge));
    facts_->setObjectName(QStringLiteral("facts"));
    // facts_ holds label and value pairs, so it needs no column headings.
    facts_->horizontalHeader()->hide();
    sources_->setObjectName(QStringLiteral("sources"));
    recapture_->setObjectName(QStringLiteral("recapture"));
    QStringList headings;
    // Headings follow SourceColumn's values from 0 up to Count, so table column c is that enum's
    // value c.
    for (int c = 0; c < static_cast<int>(SourceColumn::Count); ++c) {
        headings << text(tapewindow::HeadingOf(static_cast<SourceColumn>(c)));
    }
    sources_->setHorizontalHeaderLabels(headings);
    headings.clear();
    for (int c = 0; c < static_cast<int>(RecaptureColumn::Count); ++c) {
        headings << text(tapewindow::HeadingOf(static_cast<RecaptureColumn>(c)));
    }
    recapture_->setHorizontalHeaderLabels(headings);
    progress_->setRange(0, 100);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {write_, stop_, close_}) {
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(facts_, 2);
    layout->addWidget(new QLabel(text(Text::MergeSources), this));
    layout->addWidget(sources_, 3);
    layout->addWidget(sourcesMore_);
    layout->addWidget(new QLabel(text(Text::MergeRecapture), this));
    layout->addWidget(recaptureNone_);
    layout->addWidget(recapture_, 2);
    layout->addWidget(progress_);
    layout->addWidget(status_);
    layout->addLayout(buttons);
    // Both labels stay hidden until showPlan has something for them to say.
    sourcesMore_->hide();
    recaptureNone_->hide();

    connect(write_, &QPushButton::clicked, this, &MergeDialog::write);
    connect(stop_, &QPushButton::clicked, this, &MergeDialog::stopRequested);
    connect(close_, &QPushButton::clicked, this, &MergeDialog::reject);
    // Starts idle with Write disabled, because planned_ is still false.
    setRunning(false);
    resize(820, 640);
}

QString MergeDialog::text(Text t) const {
    return QString::fromUtf8(tapewindow::TextOf(t, language_));
}

// The dry run starts on the first show, inside open(), after the window has connected run and
// showResult. Later show events do not plan again.
void MergeDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        MergeRequest plan;
        plan.passes = passes_;
        plan.dryRun = true;
        start(plan);
    }
}

// Close is disabled while running, so this path is mostly reached by Escape. Stop's result still
// arrives through showResult.
void MergeDialog::reject() {
    if (running_) {
        emit stopRequested(); // the dialog closes once the worker has stopped
        return;
    }
    QDialog::reject();
}

// Does nothing until a plan has succeeded. The default name offered is derived from the first
// pass, which is the best one in list order.
void MergeDialog::write() {
    if (running_ || !planned_) {
        return;
    }
    const QString output =
        askOutput_(QString::fromStdString(tapewindow::DefaultMergeName(passes_.front())));
    // An empty name means no output was chosen. The dialog stays as it is and nothing runs.
    if (output.isEmpty()) {
        return;
    }
    MergeRequest request;
    request.passes = passes_;
    request.output = output.toStdString();
    // The save dialog has asked whether to replace a file of that name.
    request.force = QFileInfo::exists(output);
    start(request);
}

// Resets the bar and status, locks the buttons, then emits run. The window answers by calling
// showResult.
void MergeDialog::start(MergeRequest request) {
    dryRun_ = request.dryRun;
    progress_->setValue(0);
    status_->clear();
    setRunning(true);
    emit run(request);
}

// Write needs both the idle state and a successful plan. Close is off while running, so only Stop
// or Escape can end a job.
void MergeDialog::setRunning(bool running) {
    running_ = running;
    write_->setEnabled(!running && planned_);
    close_->setEnabled(!running);
    stop_->setEnabled(running);
}

void MergeDialog::setProgress(int percent) {
    if (running_) {
        progress_->setValue(percent);
    }
}

// Row counts are reset on each call, so a later plan replaces an earlier one.
void MergeDialog::showPlan(const tapewindow::MergeJobResult& result) {
    const auto facts = tapewindow::PlanFacts(result.summary, language_);
    facts_->setRowCount(static_cast<int>(facts.size()));
    for (std::size_t i = 0; i < facts.size(); ++i) {
        SetCell(facts_, static_cast<int>(i), 0, facts[i].first);
        SetCell(facts_, static_cast<int>(i), 1, facts[i].second);
    }
    sources_->setRowCount(static_cast<int>(result.sources.size()));
    for (std::size_t i = 0; i < result.sources.size(); ++i) {
        for (int c = 0; c < static_cast<int>(SourceColumn::Count); ++c) {
            SetCell(sources_, static_cast<int>(i), c,
                    tapewindow::SourceCell(result.sources[i], result.summary,
                                           static_cast<SourceColumn>(c)));
        }
    }
    // sources holds only the rows sent back, while sourcesTotal counts them all. For example, 120
    // sources with 100 rows sent shows "more 20". The label is hidden when nothing is left out.
    const auto more = result.sourcesTotal - static_cast<std::int64_t>(result.sources.size());
    sourcesMore_->setText(text(Text::MergeMore) + QStringLiteral(" ") + QString::number(more));
    sourcesMore_->setVisible(more > 0);
    const std::vector<RecaptureSpan>& spans = result.summary.recapture;
    recapture_->setRowCount(static_cast<int>(spans.size()));
    for (std::size_t i = 0; i < spans.size(); ++i) {
        for (int c = 0; c < static_cast<int>(RecaptureColumn::Count); ++c) {
            SetCell(recapture_, static_cast<int>(i), c,
                    tapewindow::RecaptureCell(spans[i], static_cast<RecaptureColumn>(c)));
        }
    }
    // Exactly one of the re-capture table and its "nothing to re-capture" label shows, depending
    // on whether spans is empty.
    recaptureNone_->setText(text(Text::MergeNothingToRecapture));
    recaptureNone_->setVisible(spans.empty());
    recapture_->setVisible(!spans.empty());
}

// Only a successful plan enables Write. A failed plan leaves Write off and shows its failure text.
void MergeDialog::showResult(const std::shared_ptr<tapewindow::MergeJobResult>& result) {
    const QString failure = QString::fromStdString(tapewindow::FailureText(result->job, language_));
    if (result->dryRun && result->job.Done()) {
        planned_ = true;
        showPlan(*result);
    }
    setRunning(false);
    // A plan wrote nothing: a full bar would say the tape was written.
    if (result->job.Done()) {
        // After a failure the bar is left where the job stopped.
        progress_->setValue(result->dryRun ? 0 : 100);
    }
    // The failure text is shown for plans and for failed merges. A successful merge replaces it
    // just below.
    status_->setText(failure);
    // Only a real merge reports to the window. merged lists the new file, and mergeEnded fires
    // with the failure text whether or not the merge succeeded.
    if (!result->dryRun) {
        if (result->job.Done()) {
            status_->setText(text(Text::MergeWritten) + QStringLiteral(" ") +
                             QString::fromStdString(result->output));
            emit merged(QString::fromStdString(result->output));
        }
        emit mergeEnded(failure);
    }
}
