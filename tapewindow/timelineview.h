#pragma once

#include "tape/frametimeline.h"
#include "tapewindow/texts.h"

#include <array>
#include <cstdint>
#include <string>

// What the timeline shows of a tape, whatever its length: a stretch of frames spread over the
// widget's width (zoomed in, a frame is many pixels wide; zoomed out, a pixel column holds
// many frames and shows the worst of them), and the overview of the whole tape beneath it.
namespace tapewindow {

struct Rgb {
    std::uint8_t r, g, b;
};
// The colour of each severity step, clean first: the same as the report page's.
inline constexpr std::array<Rgb, SeveritySteps> SeverityColours = {{
    {0xE8, 0xF3, 0xE8},
    {0xF4, 0xD0, 0x3F},
    {0xF3, 0x9C, 0x12},
    {0xE7, 0x4C, 0x3C},
    {0x7B, 0x24, 0x1C},
}};

// The rows of a column: the video of each head, then the audio of each.
enum TimelineRow { RowVideoEven, RowVideoOdd, RowAudioEven, RowAudioOdd, TimelineRows };

struct TimelineColumn {
    std::array<Severity, TimelineRows> rows{};
    std::uint8_t flags = 0; // FrameMarkFlag of any frame in it
};

class TimelineView {
public:
    // The tape's frames and the widget's width in pixels; shows the whole tape.
    void Reset(std::int64_t frames, int width);
    void Resize(int width);

    // Zooms by `factor` (above 1: in) keeping the frame under pixel `x` where it is.
    void Zoom(double factor, int x);
    // Moves the shown stretch by `pixels` (positive: later in the tape).
    void Scroll(int pixels);
    // Puts the frame at the middle of the view, as a click in the overview does.
    void CentreOn(std::int64_t frame);

    std::int64_t FrameAt(int x) const; // -1 outside the tape
    double FramesPerPixel() const { return framesPerPixel_; }
    std::int64_t FirstFrame() const { return first_; }
    std::int64_t ShownFrames() const;

    // What pixel column `x` shows: the worst damage of its frames, and their marks.
    TimelineColumn ColumnAt(const FrameTimeline& timeline, int x) const;

private:
    void Clamp();

    std::int64_t frames_ = 0;
    int width_ = 1;
    double framesPerPixel_ = 1;
    std::int64_t first_ = 0;
};

// The worst damage and the marks of frames [first, end).
TimelineColumn ColumnOf(const FrameTimeline& timeline, std::int64_t first, std::int64_t end);

// The tip's first line for a column: its frame's number as info, split and the takes table
// give it, and for a place that fails the frame test, that it does.
std::string FrameTipLine(const FrameTimeline& timeline, std::int64_t column, Language language);

} // namespace tapewindow
