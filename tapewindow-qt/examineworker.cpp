#include "tapewindow-qt/examineworker.h"

#include "run/systemfileservices.h"
#include "tape/report/htmlpagefile.h"
#include "tape/split/splitfile.h"
#include "tapewindow/examinejob.h"

#include <cstring>

void ExamineWorker::examine(int id, const QString& path) {
    auto row = std::make_shared<tapewindow::FileRow>();
    row->id = id;
    row->path = path.toStdString();
    row->kind = tapewindow::KindOfName(row->path);
    SystemFileServices files;
    int shown = -1;
    TapeContext context;
    context.stop = stop_;
    context.progress = [&](const TapeProgress& now) {
        const int percent = now.size > 0 ? static_cast<int>(now.position * 100 / now.size) : 0;
        if (percent != shown) {
            shown = percent;
            emit progress(id, percent);
        }
    };
    tapewindow::ExamineRow(*row, files, context);
    emit examined(id, row);
}

namespace {

// What failed and the system's reason, for the user; empty when nothing did.
QString FailureOf(const TapeOutcome& outcome) {
    if (outcome.result == TapeResult::Completed) {
        return {};
    }
    QString failure = QString::fromStdString(outcome.message);
    if (outcome.systemError != 0) {
        failure +=
            QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(outcome.systemError));
    }
    return failure;
}

} // namespace

void ExamineWorker::split(int id, const QString& input, const QString& folder) {
    SystemFileServices files;
    TapeContext context;
    context.stop = stop_;
    SplitRequest request;
    request.input = input.toStdString();
    request.settings.outputDir = folder.toStdString();
    SplitBuffers buffers;
    emit splitDone(id, FailureOf(SplitFile(request, files, buffers, context)));
}

void ExamineWorker::report(int id, const QString& input, const QString& page) {
    SystemFileServices files;
    TapeContext context;
    context.stop = stop_;
    const TapeOutcome outcome =
        WriteHtmlReport({input.toStdString(), page.toStdString()}, files, context);
    QString failure;
    if (outcome.result != TapeResult::Completed) {
        failure = QString::fromStdString(outcome.message);
        if (outcome.systemError != 0) {
            failure +=
                QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(outcome.systemError));
        }
    }
    emit reported(id, failure);
}
