/*
 * Runs the main window. Files are examined one at a time on a worker thread, and a timeline and
 * takes table show the selected file. Buttons open the split, merge and fix dialogs or save a
 * report. The layout is built from tapewindow::TapeFormControls, and the buttons are found
 * afterwards by object name. Examinations and jobs share one worker. startNext begins the next
 * waiting file only when busy() and stop_ allow, and each job's end calls jobEnded, which tries
 * startNext again. Results arrive as queued signals: job results carry JobId, examination results
 * carry the row's id.
 */
#include "tapewindow-qt/tapemainwindow.h"

#include "tapewindow-qt/examineworker.h"
#include "tapewindow-qt/fixdialog.h"
#include "tapewindow-qt/mergedialog.h"
#include "tapewindow-qt/splitdialog.h"
#include "tapewindow-qt/thumbnailimage.h"
#include "tapewindow-qt/timelinewidget.h"
#include "tapewindow/tapeform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QSessionManager>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using tapewindow::Column;
using tapewindow::Text;

namespace {

// The file list's column count, one column per Column value.
constexpr int Columns = static_cast<int>(Column::Count);

// The id the worker's jobs (reports, splits, merges) report under: no row's, which count from 1.
constexpr int JobId = 0;

} // namespace

// The worker gets no parent, because a QObject with a parent cannot be moved to another thread. It
// shares stop_ with the window and is deleted via deleteLater when thread_ finishes.
TapeMainWindow::TapeMainWindow(tapewindow::Language language, QWidget* parent)
    : QWidget(parent), language_(language), table_(new QTableWidget(0, Columns, this)),
      timeline_(new TimelineWidget(language, this)),
      takes_(new QTableWidget(0, static_cast<int>(tapewindow::TakeColumns().size()), this)),
      worker_(new ExamineWorker(&stop_)) {
    // Built from the window's table: its title and sizes, the buttons' row, the bands below.
    const tapewindow::TapeFormSpec& form = tapewindow::TapeForm;
    setWindowTitle(text(form.title));
    setAcceptDrops(true);
    QStringList headings;
    for (int c = 0; c < Columns; ++c) {
        headings << text(tapewindow::HeadingOf(static_cast<Column>(c)));
    }
    table_->setHorizontalHeaderLabels(headings);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setWordWrap(false);
    QStringList takeHeadings;
    for (Text t : tapewindow::TakeColumns()) {
        takeHeadings << text(t);
    }
    takes_->setHorizontalHeaderLabels(takeHeadings);
    takes_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    takes_->verticalHeader()->hide();
    takes_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    takes_->horizontalHeader()->setStretchLastSection(true);
    takes_->setWordWrap(false);

    auto* buttons = new QHBoxLayout;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(form.margin, form.margin, form.margin, form.margin);
    layout->setSpacing(form.spacing);
    layout->addLayout(buttons);
    // Each control in the form spec becomes a widget. Buttons go into the button row. Every other
    // kind goes into the main column with its stretch and at least its given minimum height.
    for (const tapewindow::TapeControl& c : tapewindow::TapeFormControls()) {
        QWidget* widget = nullptr;
        switch (c.kind) {
        case tapewindow::TapeControlKind::Button: {
            auto* button = new QPushButton(text(c.caption), this);
            buttons->addWidget(button);
            widget = button;
            break;
        }
        case tapewindow::TapeControlKind::FileList:
            widget = table_;
            break;
        case tapewindow::TapeControlKind::Timeline:
            widget = timeline_;
            break;
        case tapewindow::TapeControlKind::Heading:
            widget = new QLabel(text(c.caption), this);
            break;
        case tapewindow::TapeControlKind::TakeList:
            widget = takes_;
            break;
        }
        // The name is passed with its length. findChild uses these names below, so the spec must
        // name the addFiles, split, merge, fix and saveReport buttons.
        widget->setObjectName(QString::fromUtf8(c.name.data(), static_cast<int>(c.name.size())));
        widget->setEnabled(c.enabled); // the actions wait for an examined file
        if (c.kind != tapewindow::TapeControlKind::Button) {
            widget->setMinimumHeight(std::max(widget->minimumHeight(), c.height));
            layout->addWidget(widget, c.stretch);
        }
    }
    buttons->addStretch();
    // findChild returns the first descendant with that name, or null if none has it.
    const auto button = [this](const char* name) { return findChild<QPushButton*>(name); };
    add_ = button("addFiles");
    split_ = button("split");
    merge_ = button("merge");
    fix_ = button("fix");
    report_ = button("saveReport");

    connect(add_, &QPushButton::clicked, this, &TapeMainWindow::chooseFiles);
    connect(report_, &QPushButton::clicked, this, &TapeMainWindow::saveReport);
    connect(table_, &QTableWidget::itemSelectionChanged, this, &TapeMainWindow::showSelected);
    ExamineWorker::RegisterTypes();
    // From here on the worker's slots run on thread_, which is why every connection to or from it
    // is queued.
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(this, &TapeMainWindow::examine, worker_, &ExamineWorker::examine, Qt::QueuedConnection);
    connect(worker_, &ExamineWorker::progress, this, &TapeMainWindow::onProgress,
            Qt::QueuedConnection);
    connect(worker_, &ExamineWorker::examined, this, &TapeMainWindow::onExamined,
            Qt::QueuedConnection);
    connectJobs();
    connect(split_, &QPushButton::clicked, this, &TapeMainWindow::splitIntoTakes);
    askSplitFolder_ = [this] { return QFileDialog::getExistingDirectory(this, text(Text::Split)); };
    askReportName_ = [this] { return reportNameFromDialog(); };
    // The thread starts only after every connection is made.
    thread_.start();
#if QT_CONFIG(sessionmanager)
    // Ending the desktop session goes through the same prompt as closing the window. Choosing to
    // continue cancels the session's end.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        if (!endSession()) {
            manager.cancel();
        }
    });
#endif
    // Returns true only if the user picked Stop. Any other way out of the box counts as
    // continuing.
    askClose_ = [this] {
        QMessageBox box(QMessageBox::Question, text(Text::Title), text(Text::CloseDuringWork),
                        QMessageBox::NoButton, this);
        QPushButton* stop = box.addButton(text(Text::CloseDuringWorkStop), QMessageBox::AcceptRole);
        box.addButton(text(Text::CloseDuringWorkContinue), QMessageBox::RejectRole);
        box.exec();
        return box.clickedButton() == stop;
    };
    setMinimumSize(form.minWidth, form.minHeight);
    resize(form.width, form.height);
}

// Sets stop_ so startNext begins nothing new and cancels jobs if the thread still runs. It then
// waits for the thread to end.
TapeMainWindow::~TapeMainWindow() {
    stop_ = true;
    if (thread_.isRunning()) { // else the worker is gone with its thread
        worker_->cancelJobs();
    }
    thread_.quit();
    thread_.wait();
}

QString TapeMainWindow::text(Text t) const {
    return QString::fromUtf8(tapewindow::TextOf(t, language_));
}

// list_.Add returns the indexes of the added rows. A table row is inserted and filled at each
// index, then examination starts if the worker is idle.
void TapeMainWindow::addPaths(const QStringList& paths) {
    std::vector<std::string> names;
    for (const QString& path : paths) {
        names.push_back(path.toStdString());
    }
    for (std::size_t index : list_.Add(names)) {
        table_->insertRow(static_cast<int>(index));
        showRow(index);
    }
    startNext();
}

// Starts the next waiting file if the worker is free and no stop is under way. A negative index
// means no file is waiting.
void TapeMainWindow::startNext() {
    if (busy() || stop_) {
        return;
    }
    const std::int64_t next = list_.StartNextWaiting();
    if (next < 0) {
        return;
    }
    const tapewindow::FileRow& row = list_[static_cast<std::size_t>(next)];
    busyId_ = row.id;
    showRow(static_cast<std::size_t>(next));
    // The worker identifies the file by id rather than row index, because rows may be removed
    // while it works.
    emit examine(row.id, QString::fromStdString(row.path));
}

// Progress for a removed row finds no index and is dropped. Job progress under JobId also arrives
// here but matches no row, because row ids count from 1.
void TapeMainWindow::onProgress(int id, int percent) {
    const std::int64_t index = list_.IndexOf(id);
    if (index >= 0) {
        list_[static_cast<std::size_t>(index)].percent = percent;
        showRow(static_cast<std::size_t>(index));
    }
}

// busyId_ is cleared first so the startNext call at the end may begin the next file. The worker's
// row then replaces the list's row in place.
void TapeMainWindow::onExamined(int id, std::shared_ptr<tapewindow::FileRow> row) {
    busyId_ = 0;
    const std::int64_t index = list_.IndexOf(id);
    if (index >= 0) { // not removed meanwhile
        list_[static_cast<std::size_t>(index)] = std::move(*row);
        showRow(static_cast<std::size_t>(index));
        if (table_->currentRow() < 0) {
            table_->selectRow(static_cast<int>(index)); // the first file shows by itself
        }
        if (table_->currentRow() == index) {
            showSelected();
        }
    }
    // rowFinished is emitted even when the row was removed meanwhile.
    emit rowFinished(id);
    startNext();
}

// Rewrites every column of one row from list_. Rows just inserted have no items yet, so missing
// items are created.
void TapeMainWindow::showRow(std::size_t index) {
    for (int c = 0; c < Columns; ++c) {
        const QString cell = QString::fromStdString(
            tapewindow::CellText(list_[index], static_cast<Column>(c), language_));
        auto* item = table_->item(static_cast<int>(index), c);
        if (item == nullptr) {
            item = new QTableWidgetItem;
            table_->setItem(static_cast<int>(index), c, item);
        }
        item->setText(cell);
    }
}

// Report and split act on the current row and need it examined. Merge needs at least two examined
// rows selected, and fix needs at least one.
void TapeMainWindow::updateActions() {
    const int current = table_->currentRow();
    const bool examined =
        current >= 0 && static_cast<std::size_t>(current) < list_.Size() &&
        list_[static_cast<std::size_t>(current)].status == tapewindow::FileStatus::Done;
    report_->setEnabled(examined);
    split_->setEnabled(examined);
    merge_->setEnabled(selectedExamined().size() >= 2);
    fix_->setEnabled(!selectedExamined().empty());
}

// Connects each job's request signal to the worker and its result back to the open dialog. Each
// result handler calls jobEnded, pairing it with the jobStarted made when the request was sent. A
// dialog may have closed by then, so every handler checks its pointer.
void TapeMainWindow::connectJobs() {
    connect(this, &TapeMainWindow::writeReport, worker_, &ExamineWorker::report,
            Qt::QueuedConnection);
    connect(
        worker_, &ExamineWorker::reported, this,
        [this](int, const tapewindow::JobResult& result) {
            jobEnded();
            const QString failure = failureText(result);
            // The warning is skipped while stopping or while hidden, so a report cancelled during
            // close opens no message box.
            if (!failure.isEmpty() && isVisible() && !stop_) {
                QMessageBox::warning(this, text(Text::Title), failure);
            }
            emit reportFinished(failure);
        },
        Qt::QueuedConnection);
    connect(this, &TapeMainWindow::writeTakes, worker_, &ExamineWorker::split,
            Qt::QueuedConnection);
    connect(
        worker_, &ExamineWorker::splitDone, this,
        [this](int, const std::shared_ptr<tapewindow::SplitJobResult>& result) {
            jobEnded();
            if (splitDialog_ != nullptr) {
                splitDialog_->showResult(result);
            }
        },
        Qt::QueuedConnection);
    connect(this, &TapeMainWindow::writeMerge, worker_, &ExamineWorker::merge,
            Qt::QueuedConnection);
    connect(
        worker_, &ExamineWorker::mergeDone, this,
        [this](int, const std::shared_ptr<tapewindow::MergeJobResult>& result) {
            jobEnded();
            if (mergeDialog_ != nullptr) {
                mergeDialog_->showResult(result);
            }
        },
        Qt::QueuedConnection);
    // A second handler on progress, alongside onProgress. Only JobId reports are passed on, to
    // every open dialog, and each dialog ignores them unless it is running.
    connect(
        worker_, &ExamineWorker::progress, this,
        [this](int id, int percent) {
            if (id == JobId && splitDialog_ != nullptr) {
                splitDialog_->setProgress(percent);
            }
            if (id == JobId && mergeDialog_ != nullptr) {
                mergeDialog_->setProgress(percent);
            }
            if (id == JobId && fixDialog_ != nullptr) {
                fixDialog_->setProgress(percent);
            }
        },
        Qt::QueuedConnection);
    connect(merge_, &QPushButton::clicked, this, &TapeMainWindow::mergePasses);
    connect(this, &TapeMainWindow::writeFixes, worker_, &ExamineWorker::fix, Qt::QueuedConnection);
    // Per-file fix events go straight to the dialog. They do not end the job; only fixDone calls
    // jobEnded.
    connect(
        worker_, &ExamineWorker::fixStarted, this,
        [this](int index) {
            if (fixDialog_ != nullptr) {
                fixDialog_->fileStarted(index);
            }
        },
        Qt::QueuedConnection);
    connect(
        worker_, &ExamineWorker::fixFileDone, this,
        [this](int index, const std::shared_ptr<tapewindow::FixFileOutcome>& outcome) {
            if (fixDialog_ != nullptr) {
                fixDialog_->fileDone(index, outcome);
            }
        },
        Qt::QueuedConnection);
    connect(
        worker_, &ExamineWorker::fixDone, this,
        [this](int) {
            jobEnded();
            if (fixDialog_ != nullptr) {
                fixDialog_->finished();
            }
            emit fixFinished();
        },
        Qt::QueuedConnection);
    connect(fix_, &QPushButton::clicked, this, &TapeMainWindow::fixSelected);
    askMergeName_ = [this](const QString& suggested) {
        return QFileDialog::getSaveFileName(this, text(Text::MergeOutputName), suggested,
                                            QStringLiteral("DV (*.dv)"));
    };
}

// Counts the jobs in flight. Only the first job after an idle spell calls clearCancel on the
// worker.
void TapeMainWindow::jobStarted() {
    if (jobs_++ == 0) {
        worker_->clearCancel();
    }
}

// Each call must match one earlier jobStarted. Afterwards a waiting file may start.
void TapeMainWindow::jobEnded() {
    --jobs_;
    startNext();
}

QString TapeMainWindow::failureText(const tapewindow::JobResult& result) const {
    return QString::fromStdString(tapewindow::FailureText(result, language_));
}

// Opens at most one split dialog, for the current row. The dialog deletes itself when closed.
void TapeMainWindow::splitIntoTakes() {
    const int current = table_->currentRow();
    if (current < 0 || splitDialog_ != nullptr) {
        return;
    }
    const tapewindow::FileRow& row = list_[static_cast<std::size_t>(current)];
    auto* dialog = new SplitDialog(language_, row.path, askSplitFolder_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    splitDialog_ = dialog;
    // Every run, whether preview or split, counts as a job and is sent under JobId.
    connect(dialog, &SplitDialog::run, this, [this](const SplitRequest& request) {
        jobStarted();
        emit writeTakes(JobId, request);
    });
    // Stop cancels the worker's jobs, not only this dialog's.
    connect(dialog, &SplitDialog::stopRequested, this, [this] { worker_->cancelJobs(); });
    connect(dialog, &SplitDialog::splitEnded, this, &TapeMainWindow::splitFinished);
    dialog->open();
    emit splitDialogShown(dialog);
}

// Returns the selected rows whose file has been examined, sorted ascending. Passes and fix inputs
// therefore follow list order rather than the order of selection.
std::vector<std::size_t> TapeMainWindow::selectedExamined() const {
    std::vector<std::size_t> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
        const auto row = static_cast<std::size_t>(index.row());
        if (row < list_.Size() && list_[row].status == tapewindow::FileStatus::Done) {
            rows.push_back(row);
        }
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Opens at most one fix dialog. Its inputs are the selected examined files in list order.
void TapeMainWindow::fixSelected() {
    const std::vector<std::size_t> rows = selectedExamined();
    if (rows.empty() || fixDialog_ != nullptr) {
        return;
    }
    std::vector<std::string> inputs;
    for (std::size_t row : rows) {
        inputs.push_back(list_[row].path);
    }
    auto* dialog = new FixDialog(language_, inputs, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    fixDialog_ = dialog;
    connect(dialog, &FixDialog::run, this,
            [this](const std::shared_ptr<tapewindow::FixJobRequest>& request) {
                jobStarted();
                emit writeFixes(JobId, request);
            });
    connect(dialog, &FixDialog::stopRequested, this, [this] { worker_->cancelJobs(); });
    dialog->open();
    emit fixDialogShown(dialog);
}

// Needs at least two examined rows. The dialog's merged signal adds the written file to the list
// like any other.
void TapeMainWindow::mergePasses() {
    const std::vector<std::size_t> rows = selectedExamined();
    if (rows.size() < 2 || mergeDialog_ != nullptr) {
        return;
    }
    std::vector<std::string> passes;
    for (std::size_t row : rows) {
        passes.push_back(list_[row].path); // the list's order: the best first
    }
    auto* dialog = new MergeDialog(language_, passes, askMergeName_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    mergeDialog_ = dialog;
    connect(dialog, &MergeDialog::run, this, [this](const MergeRequest& request) {
        jobStarted();
        emit writeMerge(JobId, request);
    });
    connect(dialog, &MergeDialog::stopRequested, this, [this] { worker_->cancelJobs(); });
    connect(dialog, &MergeDialog::mergeEnded, this, &TapeMainWindow::mergeFinished);
    connect(dialog, &MergeDialog::merged, this,
            [this](const QString& output) { addPaths({output}); });
    dialog->open();
}

// Returns an empty name if the dialog was cancelled. For example, the name "tape" with JSON
// selected becomes "tape.json", while a name that already has a report extension is kept.
QString TapeMainWindow::reportNameFromDialog() {
    // The type chosen in the dialog names the file's extension where the name has none.
    const QString html = QStringLiteral("HTML (*.html)");
    const QString json = QStringLiteral("JSON (*.json)");
    const QString csv = QStringLiteral("CSV (*.csv)");
    QString chosen = html;
    QString name = QFileDialog::getSaveFileName(
        this, text(Text::SaveReport), QString(),
        html + QStringLiteral(";;") + json + QStringLiteral(";;") + csv, &chosen);
    if (!name.isEmpty() && !tapewindow::HasReportExtension(name.toStdString())) {
        name += chosen == json  ? QStringLiteral(".json")
                : chosen == csv ? QStringLiteral(".csv")
                                : QStringLiteral(".html");
    }
    return name;
}

// askReportName_ can be any function, so ".html" is added here too when the name lacks a report
// extension. The report format then follows from the final name.
void TapeMainWindow::saveReport() {
    const int current = table_->currentRow();
    if (current < 0) {
        return;
    }
    QString name = askReportName_();
    if (name.isEmpty()) {
        return;
    }
    if (!tapewindow::HasReportExtension(name.toStdString())) {
        name += QStringLiteral(".html");
    }
    const tapewindow::FileRow& row = list_[static_cast<std::size_t>(current)];
    // The job count goes up before the request is emitted, so it is already counted when the
    // worker replies.
    jobStarted();
    const std::string output = name.toStdString();
    emit writeReport(JobId, {row.path, output, tapewindow::ReportFormatOfName(output)});
}

// Refreshes the buttons, then shows the current row's timeline and takes. A row that is not
// examined clears the timeline and leaves the takes table empty.
void TapeMainWindow::showSelected() {
    updateActions();
    const int current = table_->currentRow();
    takes_->setRowCount(0);
    const bool examined =
        current >= 0 && static_cast<std::size_t>(current) < list_.Size() &&
        list_[static_cast<std::size_t>(current)].status == tapewindow::FileStatus::Done;
    if (!examined) {
        timeline_->setTimeline(nullptr);
        return;
    }
    const tapewindow::FileRow& row = list_[static_cast<std::size_t>(current)];
    // The timeline receives pointers into the list's row. removeSelected clears the timeline
    // before it changes the list.
    timeline_->setTimeline(&row.timeline, row.path, &row.offsets);
    takes_->setRowCount(static_cast<int>(row.takes.size()));
    for (std::size_t i = 0; i < row.takes.size(); ++i) {
        const tapewindow::TakeRow& t = row.takes[i];
        // These six cells must be in the order of TakeColumns()'s headings.
        const QString cells[] = {
            QString::number(t.number),          QString::number(t.firstFrame),
            QString::number(t.frames),          QString::fromStdString(t.firstTimecode),
            QString::fromStdString(t.recorded), QString::fromStdString(t.reasons)};
        for (int c = 0; c < static_cast<int>(std::size(cells)); ++c) {
            takes_->setItem(static_cast<int>(i), c, new QTableWidgetItem(cells[c]));
        }
        if (t.hasThumbnail) { // its first frame's picture beside its number
            takes_->item(static_cast<int>(i), 0)
                ->setData(Qt::DecorationRole, QPixmap::fromImage(ThumbnailImage(t.thumbnail)));
        }
    }
    // Icons are drawn at the thumbnail's full size, and the rows then grow to fit them.
    takes_->setIconSize(QSize(dv::ThumbnailWidth, dv::ThumbnailHeight));
    takes_->resizeRowsToContents();
}

// Rows are removed highest first, so the indexes still to remove stay valid. The timeline is
// cleared before any row goes.
void TapeMainWindow::removeSelected() {
    std::vector<std::size_t> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
        rows.push_back(static_cast<std::size_t>(index.row()));
    }
    std::sort(rows.rbegin(), rows.rend());
    timeline_->setTimeline(nullptr);
    for (std::size_t row : rows) {
        table_->removeRow(static_cast<int>(row));
    }
    list_.Remove(rows);
    showSelected();
}

void TapeMainWindow::chooseFiles() {
    addPaths(QFileDialog::getOpenFileNames(this, text(Text::AddFiles)));
}

// Asks the user only when busy(), and a refusal leaves everything running. Otherwise it cancels
// the worker and waits for its thread, after which no examination or job starts again.
bool TapeMainWindow::stopForEnd() {
    if (busy() && !askClose_()) {
        return false;
    }
    // The operation ends as cancelled at its next frame and leaves only finished results.
    stop_ = true;
    if (thread_.isRunning()) { // else the worker is gone with its thread
        worker_->cancelJobs();
    }
    thread_.quit();
    thread_.wait();
    return true;
}

// Ending the session follows the same path as closing the window.
bool TapeMainWindow::endSession() {
    return stopForEnd();
}

void TapeMainWindow::closeEvent(QCloseEvent* event) {
    if (!stopForEnd()) {
        event->ignore();
        return;
    }
    event->accept();
}

// Only drags that carry URLs are accepted. dropEvent then keeps just the local files.
void TapeMainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void TapeMainWindow::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            paths << url.toLocalFile();
        }
    }
    addPaths(paths);
    event->acceptProposedAction();
}

// Delete removes the selected files from the list. Any other key goes to QWidget.
void TapeMainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete) {
        removeSelected();
        return;
    }
    QWidget::keyPressEvent(event);
}
