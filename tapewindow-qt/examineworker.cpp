#include "tapewindow-qt/examineworker.h"

#include "run/systemfileservices.h"
#include "tape/report/htmlpagefile.h"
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
