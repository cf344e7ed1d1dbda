// reeltune_bench_tapepaint FILE: how long the tape window's timeline takes to repaint a
// three-hour tape (270,000 frames) at the width of a wide screen, the whole tape shown, drawn
// by the real Qt widget into an image. Writes the median seconds of a repaint into FILE.

#include "bench/measure.h"
#include "tapewindow-qt/timelinewidget.h"

#include <QApplication>
#include <QImage>

#include <cstdio>
#include <vector>

namespace {

constexpr std::int64_t TapeFrames = 270000; // three hours at 25 frames a second
constexpr int Width = 1920;
constexpr int Height = 120;
constexpr int Repaints = 21;

// A tape with damage of every degree and marks spread along it, so no column is skipped.
FrameTimeline SyntheticTape() {
    FrameTimeline timeline;
    for (std::int64_t f = 0; f < TapeFrames; ++f) {
        FrameMark mark;
        mark.videoEven = static_cast<std::uint16_t>((f * 7) % VideoBlocksPerHead);
        mark.videoOdd = static_cast<std::uint16_t>((f % 97 == 0) ? VideoBlocksPerHead : 0);
        mark.audioEven = static_cast<std::uint8_t>((f * 3) % AudioBlocksPerHead);
        mark.flags = f % 1500 == 0 ? MarkTakeStart : 0;
        timeline.Add(mark);
    }
    return timeline;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: reeltune_bench_tapepaint FILE\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const FrameTimeline tape = SyntheticTape();
    TimelineWidget widget(tapewindow::Language::English);
    widget.resize(Width, Height);
    widget.setTimeline(&tape);
    QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> seconds;
    for (int i = 0; i < Repaints; ++i) {
        seconds.push_back(TimeSeconds([&] { widget.render(&image); }));
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        return 1;
    }
    std::fprintf(out, "%.6f\n", Median(seconds));
    return std::fclose(out) == 0 ? 0 : 1;
}
