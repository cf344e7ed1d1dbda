/*
 * Builds the HTML report page for one DV file. Add is called for each frame in order; it assesses
 * the frame with state carried from earlier frames and adds one timeline mark. Write then flags
 * timecode breaks, recording jumps, aspect changes and take starts on that timeline. It reads the
 * file again to split it into takes with thumbnails, collects damage spans and summary facts,
 * renders the page and writes it to the given path. An empty return means the page was written;
 * otherwise it is an error message.
 */
#include "cli/htmlpagebuilder.h"

#include "cli/examinetext.h"
#include "cli/examinewalk.h"
#include "cli/splitrun.h"
#include "engine/framedamage.h"
#include "tape/report/htmlreport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The duration assumes 25 frames per second.
constexpr int FramesPerSecond = 25;

// Gives hours:minutes:seconds.frames, where the last field counts frames rather than hundredths.
// For example 90080 frames is 3603 s plus 5 frames, giving "1:00:03.05".
std::string DurationText(std::int64_t frames) {
    const std::int64_t seconds = frames / FramesPerSecond;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%02lld",
                  static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60),
                  static_cast<long long>(frames % FramesPerSecond));
    return text;
}

std::string ShareText(std::int64_t part, std::int64_t whole) {
    char text[48];
    std::snprintf(text, sizeof text, "%lld (%.2f %%)", static_cast<long long>(part),
                  whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0);
    return text;
}

std::string RecordingOf(const dv::RecordingDate& date, const dv::RecordingTime& time) {
    dv::FrameFacts facts;
    facts.date = date;
    facts.time = time;
    return RecordingText(facts);
}

// The thumbnail of the whole frame at `offset`, read again from the file.
bool ThumbnailAt(FileServices& files, const std::string& name, std::int64_t offset,
                 std::uint8_t* buffer, dv::Thumbnail& out) {
    const FileHandle file = files.OpenReadShared(name);
    if (file == InvalidFile) {
        return false;
    }
    // The thumbnail is made only if the seek lands exactly on the offset and a whole frame is
    // read; a short read returns false.
    const bool read = files.Seek(file, offset, SeekOrigin::Start) == offset &&
                      files.Read(file, buffer, dv::FrameSize) == dv::FrameSize;
    files.Close(file);
    if (read) {
        dv::MakeThumbnail(buffer, out);
    }
    return read;
}

} // namespace

void HtmlPageBuilder::Add(const FrameRow& row) {
    // states_ carries from frame to frame, so the frames must be added in file order for the marks
    // to line up with frame numbers.
    dv::AssessFrame(row.bytes, &states_);
    timeline_.Add(MarkOf(states_));
}

std::string HtmlPageBuilder::Write(FileServices& files, const FileReport& report,
                                   const DamageSummary& damage, const std::string& path) {
    for (const TimecodeBreak& b : report.breaks.items) {
        timeline_.Flag(b.place.frame, MarkTimecodeBreak);
    }
    for (const RecordingJump& j : report.jumps.items) {
        timeline_.Flag(j.place.frame, MarkRecordingJump);
    }
    // The first aspect run starts at frame 0 and is not a change, so flags begin at the second
    // item.
    for (std::size_t i = 1; i < report.aspects.items.size(); ++i) {
        timeline_.Flag(report.aspects.items[i].firstFrame, MarkAspectChange);
    }
    HtmlPage page;
    page.title = report.name;
    page.timeline = &timeline_;
    // The take split is planned again from the file itself, using only the file name and the file
    // services.
    const SplitResult plan = PlanSplit(report.name, files);
    // One frame-sized buffer is allocated once and reused for every take's thumbnail.
    const auto frame = std::make_unique<std::uint8_t[]>(dv::FrameSize);
    for (const SplitPart& part : plan.parts) {
        timeline_.Flag(part.firstFrame, MarkTakeStart);
        HtmlTake take;
        take.number = part.number;
        take.firstFrame = part.firstFrame;
        take.frames = part.frames;
        take.firstTimecode = TimecodeText(part.firstTimecode);
        take.recorded = RecordingOf(part.date, part.time);
        take.reasons = ReasonNames(part.reasons);
        // A take whose frame cannot be read keeps hasThumbnail false and is still listed.
        take.hasThumbnail =
            ThumbnailAt(files, report.name, part.offset, frame.get(), take.thumbnail);
        page.takes.push_back(take);
    }
    for (const DamageSpan& s : damage.spans.items) {
        page.spans.push_back({s.first.frame, s.last.frame, s.damagedFrames,
                              TimecodeText(s.firstTimecode), TimecodeText(s.lastTimecode),
                              RecordingText(s.firstFacts)});
    }
    // The total is kept separately from the listed spans, since the two need not be the same
    // count.
    page.spansTotal = damage.spans.total;
    page.facts = {
        {"frames", std::to_string(report.frames)},
        {"duration", DurationText(report.frames)},
        {"damaged frames", ShareText(damage.damagedFrames, report.frames)},
        {"takes", std::to_string(plan.parts.size())},
        {"timecode",
         TimecodeText(report.firstTimecode) + " to " + TimecodeText(report.lastTimecode)},
        {"timecode breaks", std::to_string(report.breaks.total)},
        {"recorded", RecordingText(report.firstFrame) + " to " + RecordingText(report.lastFrame)},
        {"recording jumps", std::to_string(report.jumps.total)},
    };
    const std::string html = HtmlReportOf(page);
    const FileHandle out = files.Create(path);
    if (out == InvalidFile) {
        return "cannot write " + path + ": " + std::strerror(errno);
    }
    const auto size = static_cast<std::int64_t>(html.size());
    const bool written = files.Write(out, html.data(), size) == size;
    // errno is saved right after the write because Close may change it. The message then names the
    // write error when the write failed, or the close error when only the close failed.
    const int writeError = errno;
    const bool closed = files.Close(out);
    if (!written || !closed) {
        // A page that was not fully written is deleted, so no partial report is left at the path.
        files.DeleteFile(path);
        return "cannot write " + path + ": " + std::strerror(written ? errno : writeError);
    }
    return {};
}
