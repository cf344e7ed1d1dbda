/*
 * Collects the fix options for a batch of files, sends them to the worker as one request and shows
 * each file's result in its own row. start() checks the choices with FixChoicesProblem, builds a
 * FixJobRequest, keeps its FixRequest in request_ and emits run. The window then calls
 * setProgress, fileStarted and fileDone, and calls finished once the batch ends. setRunning locks
 * the form while running_ is set. While a batch runs, reject turns Close or Escape into a stop
 * request.
 */
#include "tapewindow-qt/fixdialog.h"

#include "run/filenames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using tapewindow::Text;

namespace {

// The files table's columns are the file's name, then its result text. Columns is their count and
// sizes the table.
enum Column { FileColumn, ResultColumn, Columns };

} // namespace

// Every widget takes this dialog as parent, so Qt deletes them with it. files_ gets one row per
// input, in the order of inputs_. A row index from the worker is therefore also the index into the
// inputs sent with the request.
FixDialog::FixDialog(tapewindow::Language language, std::vector<std::string> inputs,
                     QWidget* parent)
    : QDialog(parent), language_(language), inputs_(std::move(inputs)),
      setTimecode_(new QCheckBox(text(Text::FixTimecode), this)),
      timecode_(new QLineEdit(QStringLiteral("00:00:00:00"), this)), aspect_(new QComboBox(this)),
      recording_(new QComboBox(this)), recordingText_(new QLineEdit(this)),
      inPlace_(new QCheckBox(text(Text::FixInPlace), this)), folder_(new QLineEdit(this)),
      badFrames_(new QComboBox(this)), verify_(new QCheckBox(text(Text::FixVerify), this)),
      files_(new QTableWidget(static_cast<int>(inputs_.size()), Columns, this)),
      progress_(new QProgressBar(this)), status_(new QLabel(this)),
      start_(new QPushButton(text(Text::FixStart), this)),
      stop_(new QPushButton(text(Text::Stop), this)),
      close_(new QPushButton(text(Text::Close), this)) {
    setWindowTitle(text(Text::Fix));
    timecode_->setObjectName(QStringLiteral("timecode"));
    // Each 9 in the mask is a required digit, so the timecode text always has four two-digit
    // fields. The mask does not check whether each field is in range.
    timecode_->setInputMask(QStringLiteral("99:99:99:99"));
    // In the order of AspectChoice's values below.
    aspect_->setObjectName(QStringLiteral("aspect"));
    aspect_->addItems({text(Text::FixKeep), QStringLiteral("4:3"), QStringLiteral("16:9")});
    recording_->setObjectName(QStringLiteral("recording"));
    // The item order must match tapewindow::RecordingChoice, because choices() casts the current
    // index straight to that enum.
    recording_->addItems(
        {text(Text::FixKeep), text(Text::FixRecordingSet), text(Text::FixRecordingShift)});
    recordingText_->setObjectName(QStringLiteral("recordingText"));
    recordingText_->setPlaceholderText(QStringLiteral("YYYY-MM-DDTHH:MM:SS / +SECONDS"));
    folder_->setObjectName(QStringLiteral("folder"));
    folder_->setPlaceholderText(text(Text::SplitFolderBeside));
    badFrames_->setObjectName(QStringLiteral("badFrames"));
    // choices() casts this index to BadFrames, so these three items must follow that enum's order.
    badFrames_->addItems({text(Text::FixBadStop), text(Text::FixBadPatch), text(Text::FixBadCopy)});
    auto* timecodeRow = new QHBoxLayout;
    timecodeRow->addWidget(setTimecode_);
    timecodeRow->addWidget(timecode_, 1);
    auto* recordingRow = new QHBoxLayout;
    recordingRow->addWidget(recording_);
    recordingRow->addWidget(recordingText_, 1);
    auto* form = new QFormLayout;
    form->addRow(timecodeRow);
    form->addRow(text(Text::FixAspect), aspect_);
    form->addRow(text(Text::FixRecording), recordingRow);
    form->addRow(inPlace_);
    form->addRow(text(Text::SplitFolder), folder_);
    form->addRow(text(Text::FixBadFrames), badFrames_);
    form->addRow(verify_);

    files_->setObjectName(QStringLiteral("files"));
    files_->setHorizontalHeaderLabels({text(Text::ColumnName), text(Text::FixResultColumn)});
    files_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    files_->verticalHeader()->hide();
    files_->horizontalHeader()->setSectionResizeMode(FileColumn, QHeaderView::ResizeToContents);
    files_->horizontalHeader()->setStretchLastSection(true);
    // Each row gets the file's bare name and an empty result item. start() and fileDone() assume
    // every row has that result item.
    for (std::size_t i = 0; i < inputs_.size(); ++i) {
        files_->setItem(static_cast<int>(i), FileColumn,
                        new QTableWidgetItem(QString::fromStdString(ExtractFileName(inputs_[i]))));
        files_->setItem(static_cast<int>(i), ResultColumn, new QTableWidgetItem);
    }
    progress_->setRange(0, 100);
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {start_, stop_, close_}) {
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(files_, 1);
    layout->addWidget(progress_);
    layout->addWidget(status_);
    layout->addLayout(buttons);

    connect(start_, &QPushButton::clicked, this, &FixDialog::start);
    connect(stop_, &QPushButton::clicked, this, &FixDialog::stopRequested);
    connect(close_, &QPushButton::clicked, this, &FixDialog::reject);
    // Writing in place leaves no separate output folder and no original to compare, so both are
    // off while the box is checked. setRunning applies the same rule when it re-enables the form.
    connect(inPlace_, &QCheckBox::toggled, this, [this](bool inPlace) {
        folder_->setEnabled(!inPlace);
        verify_->setEnabled(!inPlace); // no original is left to prove a file fixed in place
    });
    // Starts in the idle state. The form is enabled, except folder_ and verify_ as inPlace_
    // allows, and Stop is disabled.
    setRunning(false);
    resize(760, 520);
}

QString FixDialog::text(Text t) const {
    return QString::fromUtf8(tapewindow::TextOf(t, language_));
}

// The timecode keeps FixChoices' default unless its box is checked. Every other field is copied
// from the form as it stands.
tapewindow::FixChoices FixDialog::choices() const {
    tapewindow::FixChoices c;
    if (setTimecode_->isChecked()) {
        c.timecode = timecode_->text().toStdString();
    }
    // Maps the combo index to an AspectChoice. For example, picking "16:9" gives index 2 and
    // therefore Wide16x9.
    constexpr AspectChoice Aspects[] = {AspectChoice::Unchanged, AspectChoice::Normal4x3,
                                        AspectChoice::Wide16x9};
    c.aspect = Aspects[aspect_->currentIndex()];
    c.recording = static_cast<tapewindow::RecordingChoice>(recording_->currentIndex());
    // The recording text is copied whatever recording_ shows, even when Keep is selected.
    c.recordingText = recordingText_->text().toStdString();
    c.inPlace = inPlace_->isChecked();
    c.folder = folder_->text().toStdString();
    c.badFrames = static_cast<BadFrames>(badFrames_->currentIndex());
    return c;
}

// Close and Escape both land here. While a batch runs they only ask the worker to stop, and the
// dialog stays open until finished() clears running_.
void FixDialog::reject() {
    if (running_) {
        emit stopRequested(); // it stays to show each file's result once the worker stops
        return;
    }
    QDialog::reject();
}

// Ignored while a batch runs, so a second click cannot queue another batch.
void FixDialog::start() {
    if (running_) {
        return;
    }
    const tapewindow::FixChoices c = choices();
    const tapewindow::JobResult problem = tapewindow::FixChoicesProblem(c);
    // Invalid choices are reported in the status line and nothing is sent. The form stays editable
    // so the user can correct them.
    if (!problem.Done()) {
        status_->setText(QString::fromStdString(tapewindow::FailureText(problem, language_)));
        return;
    }
    // The request travels as a shared_ptr, so the queued signal carries only a pointer to one
    // request object.
    auto request = std::make_shared<tapewindow::FixJobRequest>();
    request->request = tapewindow::FixRequestOf(c);
    request->inputs = inputs_;
    // Verification is dropped for in-place fixes, even if its box was ticked before In place was.
    request->verify = verify_->isChecked() && !c.inPlace;
    // fileDone formats each outcome against this stored request, not against whatever the form
    // shows later.
    request_ = request->request;
    // Clears the previous batch's results, so an empty result cell marks a file not yet done in
    // this batch.
    for (int row = 0; row < files_->rowCount(); ++row) {
        files_->item(row, ResultColumn)->setText({});
    }
    progress_->setValue(0);
    status_->clear();
    setRunning(true);
    emit run(request);
}

// Locks every input, Start and Close while running. When idle, folder_ and verify_ also follow
// inPlace_, the same rule as the toggle handler.
void FixDialog::setRunning(bool running) {
    running_ = running;
    for (QWidget* w :
         std::initializer_list<QWidget*>{start_, close_, setTimecode_, timecode_, aspect_,
                                         recording_, recordingText_, inPlace_, badFrames_}) {
        w->setEnabled(!running);
    }
    folder_->setEnabled(!running && !inPlace_->isChecked());
    verify_->setEnabled(!running && !inPlace_->isChecked());
    stop_->setEnabled(running);
}

// Reports that arrive after finished() are ignored, so they cannot move the bar off its final 100.
void FixDialog::setProgress(int percent) {
    if (running_) {
        progress_->setValue(percent);
    }
}

// Highlights the file being worked on and resets the bar, which shows progress within the current
// file.
void FixDialog::fileStarted(int index) {
    files_->selectRow(index);
    progress_->setValue(0);
}

// index must be an existing row, and outcome must point to an outcome. The text is built against
// request_, the batch's stored request.
void FixDialog::fileDone(int index, const std::shared_ptr<tapewindow::FixFileOutcome>& outcome) {
    files_->item(index, ResultColumn)
        ->setText(QString::fromStdString(tapewindow::FixRowText(request_, *outcome, language_)));
}

// The bar ends full whether the batch completed or was stopped.
void FixDialog::finished() {
    setRunning(false);
    progress_->setValue(100);
}
