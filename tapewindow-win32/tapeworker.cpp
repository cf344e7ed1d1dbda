#include "tapewindow-win32/tapeworker.h"

#include "run/systemfileservices.h"
#include "tape/report/htmlpagefile.h"
#include "tape/split/splitfile.h"
#include "tapewindow/examinejob.h"

#include <cstring>

namespace {

// What failed and the system's reason, for the user; empty when nothing did.
std::string FailureOf(const TapeOutcome& outcome) {
    if (outcome.result == TapeResult::Completed) {
        return {};
    }
    std::string failure = outcome.message;
    if (outcome.systemError != 0) {
        failure += ": ";
        failure += std::strerror(outcome.systemError);
    }
    return failure;
}

} // namespace

void TapeWorker::Start(std::function<void()> job) {
    Finished();
    thread_ = std::thread(std::move(job));
}

void TapeWorker::Finished() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

void TapeWorker::Stop() {
    stop_ = true;
    Finished();
}

void TapeWorker::Examine(int id, const std::string& path) {
    Start([this, id, path] {
        auto row = std::make_unique<tapewindow::FileRow>();
        row->id = id;
        row->path = path;
        row->kind = tapewindow::KindOfName(path);
        SystemFileServices files;
        int shown = -1;
        TapeContext context;
        context.stop = &stop_;
        context.progress = [&](const TapeProgress& now) {
            const int percent = now.size > 0 ? static_cast<int>(now.position * 100 / now.size) : 0;
            if (percent != shown) {
                shown = percent;
                ::PostMessageW(window_, WM_TAPE_PROGRESS, static_cast<WPARAM>(id), percent);
            }
        };
        tapewindow::ExamineRow(*row, files, context);
        ::PostMessageW(window_, WM_TAPE_EXAMINED, static_cast<WPARAM>(id),
                       reinterpret_cast<LPARAM>(row.release()));
    });
}

void TapeWorker::WriteReport(int id, const std::string& input, const std::string& page) {
    Start([this, id, input, page] {
        SystemFileServices files;
        TapeContext context;
        context.stop = &stop_;
        auto failure = std::make_unique<std::string>(
            FailureOf(WriteHtmlReport({input, page}, files, context)));
        ::PostMessageW(window_, WM_TAPE_WORKDONE, static_cast<WPARAM>(id),
                       reinterpret_cast<LPARAM>(failure.release()));
    });
}

void TapeWorker::WriteTakes(int id, const std::string& input, const std::string& folder) {
    Start([this, id, input, folder] {
        SystemFileServices files;
        TapeContext context;
        context.stop = &stop_;
        SplitRequest request;
        request.input = input;
        request.settings.outputDir = folder;
        SplitBuffers buffers;
        auto failure =
            std::make_unique<std::string>(FailureOf(SplitFile(request, files, buffers, context)));
        ::PostMessageW(window_, WM_TAPE_WORKDONE, static_cast<WPARAM>(id),
                       reinterpret_cast<LPARAM>(failure.release()));
    });
}

void TapeWorker::Discard(UINT message, LPARAM lParam) {
    if (message == WM_TAPE_EXAMINED) {
        delete reinterpret_cast<tapewindow::FileRow*>(lParam);
    } else if (message == WM_TAPE_WORKDONE) {
        delete reinterpret_cast<std::string*>(lParam);
    }
}
