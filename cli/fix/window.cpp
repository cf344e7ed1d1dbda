/*
 * Plays the part of the window's controls and callbacks for a command-line run. It supplies the
 * start timecode the masked field would hold and answers each failed frame test according to the
 * bad-frames option. It passes step progress to the console. It also turns a stop request into the
 * window's close request while a run is going on.
 */
#include "cli/fix/window.h"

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
    // An empty option gives the same text as an untouched field, so no timecode is set.
    return options_.timecode.empty() ? UntouchedTimecode : options_.timecode;
}

FrameTestAnswer FixWindow::FrameTestFailed(std::int64_t frame, std::int64_t offset) {
    // In stop mode the frame is only remembered, not counted or printed, and the run is told to
    // stop.
    if (options_.badFrames == BadFrames::Stop) {
        stoppedAtBadFrame_ = true;
        stopFrame_ = {frame, offset};
        return FrameTestAnswer::Stop;
    }
    ++badFrameCount_;
    if (options_.json || options_.jsonLines) {
        badFrames_.push_back({frame, offset});
    }
    const bool patch = options_.badFrames == BadFrames::Patch;
    // The buffer is big enough for the longest suffix and two 64-bit numbers.
    char text[128];
    std::snprintf(text, sizeof text, ": frame %lld at byte %lld fails the frame test%s",
                  static_cast<long long>(frame), static_cast<long long>(offset),
                  patch              ? ""
                  : options_.inPlace ? "; left alone"
                                     : "; copied unchanged");
    console_.Note(input_ + text);
    // Only patch mode patches; otherwise the frame is left alone in place or copied unchanged.
    return patch ? FrameTestAnswer::Patch : FrameTestAnswer::Unchanged;
}

void FixWindow::StepFinished(std::int64_t position, std::int64_t size, std::int64_t frames) {
    // Clamped so the stored position never passes the file size.
    position_ = std::min(position, size);
    console_.Step(position, size, frames);
}

void FixWindow::ProcessMessages() {
    // The state changes only while running, so a request seen in any other state is ignored here.
    if (tag_ == rsRunning && StopRequested()) { // a signal, or a closed stdout or stderr
        tag_ = rsCloseRequested;
    }
}
