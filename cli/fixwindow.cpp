/*
 * Stands in for the window while a file is fixed from the command line. It supplies the start
 * timecode field, counts and prints each failed frame test, forwards progress to the console, and
 * turns a stop request into a close request during a run.
 */
#include "cli/fixwindow.h"

#include "run/stopsignals.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// What the window's masked field reads when nobody typed in it.
constexpr const char* UntouchedTimecode = "00:00:00:00";

} // namespace

FixWindow::FixWindow(const FixOptions& options, std::string input, Console& console)
    : options_(options), input_(std::move(input)), console_(console) {}

std::string FixWindow::MaskEditStartTCText() {
    // An empty option reads as the untouched field, so the timecode is left alone.
    return options_.timecode.empty() ? UntouchedTimecode : options_.timecode;
}

void FixWindow::FrameTestFailed(std::int64_t frame, std::int64_t offset) {
    ++badFrameCount_;
    // Positions are kept only for --json; the count and the printed note happen for every failure.
    if (options_.json) {
        badFrames_.push_back({frame, offset});
    }
    char text[96];
    std::snprintf(text, sizeof text, ": frame %lld at byte %lld fails the frame test",
                  static_cast<long long>(frame), static_cast<long long>(offset));
    console_.Note(input_ + text);
}

void FixWindow::StepFinished(std::int64_t position, std::int64_t size, std::int64_t frames) {
    // The stored position is clamped to the file size; the console gets the raw values.
    position_ = std::min(position, size);
    console_.Step(position, size, frames);
}

void FixWindow::ProcessMessages() {
    // Only a running state becomes a close request.
    if (tag_ == rsRunning && StopRequested()) {
        tag_ = rsCloseRequested;
    }
}
