#include "ui/filedialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

const QStringList OpenFilters = {
    QStringLiteral("Все доступные форматы (*.dv *.dif *.avi)"),
    QStringLiteral("Файлы Raw DV (*.dv *.dif)"),
    QStringLiteral("Файлы DV AVI (*.avi)"),
    QStringLiteral("Все файлы (*)"),
};

// "*" and not "*.*": here a name needs no dot, and "all files" must list those without one too.
const QStringList SaveFilters = {QStringLiteral("Все возможные (*)")};

} // namespace

TFileDialog::TFileDialog(QObject* parent, bool save, QStringList filters)
    : QObject(parent), Filters(std::move(filters)), save_(save) {}

bool TFileDialog::Execute(QWidget* parent) {
    ++timesShown_;
    if (nextAnswers_.empty()) {
        return ExecuteReal(parent);
    }
    const FileDialogAnswer answer = std::move(nextAnswers_.front());
    nextAnswers_.pop_front();
    const std::optional<QString> name = answer();
    if (name) {
        FileName = *name;
    }
    return name.has_value();
}

void TFileDialog::setNextAnswer(FileDialogAnswer answer) {
    nextAnswers_.push_back(std::move(answer));
}

void TFileDialog::setNextAnswer(std::optional<QString> name) {
    nextAnswers_.push_back([name] { return name; });
}

bool TFileDialog::ExecuteReal(QWidget* parent) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(save_ ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(Filters);
    dialog.selectNameFilter(Filters.first());
    if (save_) {
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setDefaultSuffix(QString());
    }
    // A preset name may carry its folder (the open dialog's last choice) or not (the run
    // gives the folder apart).
    // A name with a folder of its own (one the user chose before) keeps that folder.
    const QFileInfo preset(FileName);
    const QString folder = preset.isAbsolute() || InitialDir.isEmpty() ? preset.path() : InitialDir;
    if (!FileName.isEmpty() || !InitialDir.isEmpty()) {
        dialog.setDirectory(folder);
    }
    if (!FileName.isEmpty()) {
        dialog.selectFile(preset.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    FileName = dialog.selectedFiles().first();
    return true;
}

TOpenDialog::TOpenDialog(QObject* parent) : TFileDialog(parent, false, OpenFilters) {}

TSaveDialog::TSaveDialog(QObject* parent) : TFileDialog(parent, true, SaveFilters) {}
