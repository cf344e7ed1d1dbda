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

// Reads the file as the plain read does, a window of two frames a call into one buffer, and
// draws each frame's thumbnail: what a thumbnail of every frame adds to reading the file.
double ThumbnailLoop(const std::string& path, std::vector<std::uint8_t>& buffer) {
    dv::Thumbnail picture;
    return TimeSeconds([&] {
        const int fd = ::open(path.c_str(), O_RDONLY);
        std::size_t held = 0;
        for (ssize_t n; (n = ::read(fd, buffer.data() + held, buffer.size() - held)) > 0;) {
            held += static_cast<std::size_t>(n);
            if (held < buffer.size()) {
                continue; // a short read: the rest of the window comes next
            }
            for (std::size_t at = 0; at + dv::FrameSize <= held; at += dv::FrameSize) {
                dv::MakeThumbnail(buffer.data() + at, picture);
            }
            held = 0;
        }
        for (std::size_t at = 0; at + dv::FrameSize <= held; at += dv::FrameSize) {
            dv::MakeThumbnail(buffer.data() + at, picture);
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
    // Each run held against a plain read right after it, as the runs' rows are, so that the
    // ratio does not follow the machine's drift between the two sets of runs.
    std::vector<std::uint8_t> buffer(dv::WindowSize);
    std::vector<double> thumbnails, ratios;
    for (int i = 0; i < settings.runs; ++i) {
        thumbnails.push_back(ThumbnailLoop(full.raw, buffer));
        ratios.push_back(thumbnails.back() / ReadLoop(full.raw));
    }
    AddRow(rows, "thumbnail of every frame, DV", Median(thumbnails), SizeOf(full.raw), "plain read",
           Median(thumbnails) / Median(ratios), ThumbnailTarget);
    const double repaint = RepaintSeconds(paintProgram, settings.folder);
    if (repaint >= 0) {
        AddRow(rows, "tape window: timeline repaint, 270,000 frames, Qt widget", repaint, 0,
               "30 ms", RepaintBudget, 1.0);
    }
}
