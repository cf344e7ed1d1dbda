/*
 * Answers the run's questions for one file from a FixRequest and hands its progress and stop
 * requests through a TapeContext. A frame that fails the frame test either stops the run, with the
 * frame kept in stopFrame_, or is counted, kept if asked, passed to the callback and answered
 * Patch or Unchanged by the request. A stop asked through the context becomes a close request only
 * in ProcessMessages.
 */
#include "tape/fix/fixwindow.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// What the window's masked field reads when nobody typed in it.
constexpr const char* UntouchedTimecode = "00:00:00:00";

} // namespace

FixWindow::FixWindow(const FixRequest& options, std::string input, const TapeContext& context,
                     BadFrameSeen badFrameSeen)
    : options_(options), input_(std::move(input)), context_(context),
      badFrameSeen_(std::move(badFrameSeen)) {}

std::string FixWindow::MaskEditStartTCText() {
    // An empty request timecode reads as the field nobody typed in.
    return options_.timecode.empty() ? UntouchedTimecode : options_.timecode;
}

FrameTestAnswer FixWindow::FrameTestFailed(std::int64_t frame, std::int64_t offset) {
    // Stop returns before counting, so the frame a run stops at is in neither badFrameCount_ nor
    // badFrames_.
    if (options_.badFrames == BadFrames::Stop) {
        stoppedAtBadFrame_ = true;
        stopFrame_ = {frame, offset};
        return FrameTestAnswer::Stop;
    }
    ++badFrameCount_;
    if (options_.keepFrameTestFailures) {
        badFrames_.push_back({frame, offset});
    }
    if (badFrameSeen_) {
        badFrameSeen_({frame, offset});
    }
    const bool patch = options_.badFrames == BadFrames::Patch;
    return patch ? FrameTestAnswer::Patch : FrameTestAnswer::Unchanged;
}

void FixWindow::StepFinished(std::int64_t position, std::int64_t size, std::int64_t frames) {
    // Only the kept position is clamped to size; the context gets the position as given.
    position_ = std::min(position, size);
    context_.Report({position, size, frames});
}

void FixWindow::ProcessMessages() {
    // Only a running tag becomes a close request; an idle or already closing one is left as it is.
    if (tag_ == rsRunning && context_.Stopped()) {
        tag_ = rsCloseRequested;
    }
}

std::string BadFrameText(const FixRequest& request, const BadFrame& bad) {
    // The longest text, with two 20-digit numbers and the longer suffix, is 96 characters, so 128
    // bytes hold it.
    char text[128];
    std::snprintf(text, sizeof text, ": frame %lld at byte %lld fails the frame test%s",
                  static_cast<long long>(bad.frame), static_cast<long long>(bad.offset),
                  request.badFrames == BadFrames::Patch ? ""
                  : request.inPlace                     ? "; left alone"
                                                        : "; copied unchanged");
    return text;
}
