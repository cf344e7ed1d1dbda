#include "ui/filedialogs.h"

#include "run/mainform.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The window's filters as Qt writes them: "Файлы Raw DV (*.dv *.dif)". A description that
// shows its patterns already is cut back to its words first, and "*.*" becomes "*": here a
// name needs no dot, and "all files" must list those without one too.
QStringList QtFilters(std::string_view filter) {
    QStringList filters;
    for (const auto& [description, patterns] : FilterPairs(filter)) {
        QString words = FromUtf8(description);
        if (const qsizetype open = words.lastIndexOf(QStringLiteral(" (")); open > 0) {
            words.truncate(open);
        }
        QString list = FromUtf8(patterns).replace(';', ' ');
        if (list == QStringLiteral("*.*")) {
            list = QStringLiteral("*");
        }
        filters << words + QStringLiteral(" (") + list + QStringLiteral(")");
    }
    return filters;
}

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

TOpenDialog::TOpenDialog(QObject* parent)
    : TFileDialog(parent, false, QtFilters(OpenDialogFilter)) {}

TSaveDialog::TSaveDialog(QObject* parent)
    : TFileDialog(parent, true, QtFilters(SaveDialogFilter)) {}
