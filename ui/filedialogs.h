#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

class QWidget;

// What a test answers in place of the user: the name confirmed, or nullopt for Cancel. It is
// called where the dialog would appear, so a test can also act at that moment of a run.
using FileDialogAnswer = std::function<std::optional<QString>()>;

// A file dialog component: its name and folder outlive each showing, as the run presets them
// and reads the choice back. A test presets the next answers; the program shows the real
// dialog.
class TFileDialog : public QObject {
    Q_OBJECT

public:
    TFileDialog(QObject* parent, bool save, QStringList filters);

    QString FileName;
    QString InitialDir;
    const QStringList Filters;

    // Shows the dialog; on confirmation FileName becomes the full name chosen.
    bool Execute(QWidget* parent);

    // The next showings are answered by these, in order, instead of a dialog.
    void setNextAnswer(FileDialogAnswer answer);
    void setNextAnswer(std::optional<QString> name);
    void clearNextAnswers() { nextAnswers_.clear(); }
    int timesShown() const { return timesShown_; }

private:
    bool ExecuteReal(QWidget* parent);

    const bool save_;
    std::deque<FileDialogAnswer> nextAnswers_;
    int timesShown_ = 0;
};

// Choosing the input: any name may be typed, existing or not.
class TOpenDialog : public TFileDialog {
    Q_OBJECT
public:
    explicit TOpenDialog(QObject* parent);
};

// Choosing the output: the run asks about an existing file itself, and the name is taken as
// typed, with no extension added.
class TSaveDialog : public TFileDialog {
    Q_OBJECT
public:
    explicit TSaveDialog(QObject* parent);
};
