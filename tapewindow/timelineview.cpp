/*
 * Maps the timeline widget's pixel columns to frames. The view keeps the tape's length, the width,
 * a frames-per-pixel zoom and the first frame shown, and each move ends in Clamp so the stretch
 * stays inside the tape. ColumnOf folds a column's frames into their worst damage and marks.
 */
#include "tapewindow/timelineview.h"

#include <algorithm>
#include <cmath>

namespace tapewindow {
namespace {

// Zoomed in, a frame is at most this many pixels wide.
constexpr double MinFramesPerPixel = 1.0 / 32;

} // namespace

void TimelineView::Reset(std::int64_t frames, int width) {
    frames_ = frames;
    width_ = std::max(1, width);
    // Fits the whole tape to the width, but never more than 32 pixels to a frame. 10000 frames on
    // 500 pixels give 20 per pixel; 10 frames on 800 pixels stay at 1/32 and show 25 places, and
    // those past the tape read as -1.
    framesPerPixel_ = std::max(MinFramesPerPixel, static_cast<double>(frames_) / width_);
    first_ = 0;
}

void TimelineView::Resize(int width) {
    // Only a view that showed the whole tape is refitted; a zoomed one keeps its zoom and is
    // clamped.
    const bool whole = ShownFrames() >= frames_;
    width_ = std::max(1, width);
    if (whole) {
        Reset(frames_, width_);
    }
    Clamp();
}

std::int64_t TimelineView::ShownFrames() const {
    return static_cast<std::int64_t>(std::ceil(width_ * framesPerPixel_));
}

void TimelineView::Zoom(double factor, int x) {
    // At 20 frames per pixel, first 0, x 100 and factor 2: the anchor is frame 2000, the zoom
    // becomes 10 and first becomes 1000, so frame 2000 stays under x.
    const double anchor = first_ + x * framesPerPixel_;
    const double widest = std::max(MinFramesPerPixel, static_cast<double>(frames_) / width_);
    framesPerPixel_ = std::clamp(framesPerPixel_ / factor, MinFramesPerPixel, widest);
    first_ = static_cast<std::int64_t>(std::llround(anchor - x * framesPerPixel_));
    Clamp();
}

void TimelineView::Scroll(int pixels) {
    first_ += static_cast<std::int64_t>(std::llround(pixels * framesPerPixel_));
    Clamp();
}

void TimelineView::CentreOn(std::int64_t frame) {
    first_ = frame - static_cast<std::int64_t>(std::floor(width_ / 2 * framesPerPixel_));
    Clamp();
}

void TimelineView::Clamp() {
    first_ =
        std::clamp<std::int64_t>(first_, 0, std::max<std::int64_t>(0, frames_ - ShownFrames()));
}

std::int64_t TimelineView::FrameAt(int x) const {
    if (x < 0 || x >= width_) {
        return -1;
    }
    const auto frame = first_ + static_cast<std::int64_t>(std::floor(x * framesPerPixel_));
    return frame < frames_ ? frame : -1;
}

TimelineColumn TimelineView::ColumnAt(const FrameTimeline& timeline, int x) const {
    const std::int64_t first = FrameAt(x);
    if (first < 0) {
        return {};
    }
    // Zoomed in, this can equal the column's own frame (at 1/4 per pixel, x 5 from frame 0: frame
    // 1, end 1). It is therefore raised to one frame past it and cut at the timeline's end.
    const auto end = first_ + static_cast<std::int64_t>(std::floor((x + 1) * framesPerPixel_));
    return ColumnOf(timeline, first, std::clamp(end, first + 1, timeline.Frames()));
}

// An empty range returns the value-initialised column with no marks.
TimelineColumn ColumnOf(const FrameTimeline& timeline, std::int64_t first, std::int64_t end) {
    TimelineColumn column;
    for (std::int64_t f = first; f < end; ++f) {
        const FrameMark& mark = timeline.At(f);
        const Severity rows[TimelineRows] = {SeverityOf(mark.videoEven, VideoBlocksPerHead),
                                             SeverityOf(mark.videoOdd, VideoBlocksPerHead),
                                             SeverityOf(mark.audioEven, AudioBlocksPerHead),
                                             SeverityOf(mark.audioOdd, AudioBlocksPerHead)};
        for (int r = 0; r < TimelineRows; ++r) {
            column.rows[r] = std::max(column.rows[r], rows[r]);
        }
        column.flags |= mark.flags;
    }
    return column;
}

std::string FrameTipLine(const FrameTimeline& timeline, std::int64_t column, Language language) {
    std::string line = std::string(TextOf(Text::TipFrame, language)) + " " +
                       std::to_string(timeline.NumberOf(column));
    if (timeline.FailsTest(column)) {
        line += std::string(" (") + TextOf(Text::TipFailsTest, language) + ")";
    }
    return line;
}

} // namespace tapewindow
