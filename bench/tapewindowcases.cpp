#include "bench/tapewindowcases.h"

#include "bench/measure.h"
#include "bench/references.h"
#include "engine/dvlayout.h"
#include "engine/thumbnail.h"
#include "run/systemfileservices.h"
#include "tapewindow/examinejob.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double ExamineTarget = 1.10;   // the window examines at info's speed
constexpr double ThumbnailTarget = 1.30; // every frame's thumbnail at about a read's speed
constexpr double RepaintBudget = 0.030;  // seconds a repaint of the timeline may take
constexpr int BytesPerFrameLimit = 64;   // what a row may hold for each frame of its file

double MedianOf(int runs, const std::function<double()>& once) {
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        seconds.push_back(once());
    }
    return Median(seconds);
}

// Reads the file frame by frame into one buffer and draws each frame's thumbnail, as the
// window's tooltip and the report page do for the frames they show.
double ThumbnailLoop(const std::string& path) {
    std::vector<std::uint8_t> frame(dv::FrameSize);
    dv::Thumbnail picture;
    return TimeSeconds([&] {
        const int fd = ::open(path.c_str(), O_RDONLY);
        while (::read(fd, frame.data(), frame.size()) == static_cast<ssize_t>(frame.size())) {
            dv::MakeThumbnail(frame.data(), picture);
        }
        ::close(fd);
    });
}

// The row's own bytes for each frame: its timeline's marks and where its frames lie, which
// grow with the file; everything else in a row is a few names and the takes.
double RowBytesPerFrame(const tapewindow::FileRow& row) {
    const auto frames = static_cast<double>(row.timeline.Frames());
    const auto held = static_cast<double>(row.timeline.HeldBytes() + row.offsets.HeldBytes());
    return frames > 0 ? held / frames : 0;
}

void AddRow(std::vector<Row>& rows, std::string name, double seconds, std::int64_t bytes,
            std::string reference, double referenceSeconds, double target) {
    Row r;
    r.name = std::move(name);
    r.seconds = seconds;
    r.bytes = bytes;
    r.reference = std::move(reference);
    r.ratio = referenceSeconds > 0 ? seconds / referenceSeconds : 0;
    r.target = target;
    rows.push_back(r);
}

std::int64_t SizeOf(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    const off_t size = ::lseek(fd, 0, SEEK_END);
    ::close(fd);
    return size;
}

// The Qt widget's repaint time in seconds, as the paint program writes it; -1 if it failed.
double RepaintSeconds(const std::string& program, const std::string& folder) {
    const std::string answer = folder + "/repaint.txt";
    if (program.empty() || RunProgram({program, answer}) < 0) {
        return -1;
    }
    double seconds = -1;
    if (std::FILE* f = std::fopen(answer.c_str(), "r")) {
        if (std::fscanf(f, "%lf", &seconds) != 1) {
            seconds = -1;
        }
        std::fclose(f);
    }
    return seconds;
}

} // namespace

void MeasureTapeWindowCases(const BenchSettings& settings, const BenchData& full,
                            const std::string& paintProgram, std::vector<Row>& rows) {
#if defined(REELTUNE_CLI_PATH)
    SystemFileServices files;
    const TapeContext context;
    for (const auto& input :
         {std::pair<const char*, const std::string&>{"DV", full.raw}, {"DV AVI", full.avi}}) {
        const char* label = input.first; // named, not bound: clang 14's lambdas take no bindings
        const std::string& path = input.second;
        tapewindow::FileRow row;
        const double window = MedianOf(settings.runs, [&] {
            row = tapewindow::FileRow{};
            row.path = path;
            return TimeSeconds([&] { tapewindow::ExamineRow(row, files, context); });
        });
        const double info = MedianOf(settings.runs, [&] {
            return RunProgram({REELTUNE_CLI_PATH, "info", "--", path});
        });
        AddRow(rows, std::string("tape window: a file examined (row, timeline, takes), ") + label,
               window, SizeOf(path), "reeltune-cli info", info, ExamineTarget);
        std::fprintf(stderr, "tape window row of %s: %.1f bytes a frame (limit %d), %lld frames\n",
                     label, RowBytesPerFrame(row), BytesPerFrameLimit,
                     static_cast<long long>(row.timeline.Frames()));
    }
#endif
    const double thumbnails = MedianOf(settings.runs, [&] { return ThumbnailLoop(full.raw); });
    const double read = MedianOf(settings.runs, [&] { return ReadLoop(full.raw); });
    AddRow(rows, "thumbnail of every frame, DV", thumbnails, SizeOf(full.raw), "plain read", read,
           ThumbnailTarget);
    const double repaint = RepaintSeconds(paintProgram, settings.folder);
    if (repaint >= 0) {
        AddRow(rows, "tape window: timeline repaint, 270,000 frames, Qt widget", repaint, 0,
               "30 ms", RepaintBudget, 1.0);
    }
}
