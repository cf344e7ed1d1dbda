#include "tape/report/htmlpagefile.h"

#include "engine/framedamage.h"
#include "tape/examine/examinefile.h"
#include "tape/frametimeline.h"
#include "tape/report/examinetext.h"
#include "tape/report/htmlreport.h"
#include "tape/split/splitfile.h"

#include <cerrno>
#include <cstdio>
#include <memory>

namespace {

constexpr int FramesPerSecond = 25;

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
    const bool read = files.Seek(file, offset, SeekOrigin::Start) == offset &&
                      files.Read(file, buffer, dv::FrameSize) == dv::FrameSize;
    files.Close(file);
    if (read) {
        dv::MakeThumbnail(buffer, out);
    }
    return read;
}

void MarkTimeline(FrameTimeline& timeline, const FileReport& report) {
    for (const TimecodeBreak& b : report.breaks.items) {
        timeline.Flag(b.place.frame, MarkTimecodeBreak);
    }
    for (const RecordingJump& j : report.jumps.items) {
        timeline.Flag(j.place.frame, MarkRecordingJump);
    }
    for (std::size_t i = 1; i < report.aspects.items.size(); ++i) {
        timeline.Flag(report.aspects.items[i].firstFrame, MarkAspectChange);
    }
}

TapeOutcome Failed(std::string message, const std::string& file, int error) {
    TapeOutcome outcome;
    outcome.result = TapeResult::Failed;
    outcome.message = std::move(message);
    outcome.failedFile = file;
    outcome.systemError = error;
    return outcome;
}

TapeOutcome WritePage(FileServices& files, const std::string& path, const std::string& html) {
    const std::string temporary = path + ".part";
    const FileHandle out = files.Create(temporary);
    if (out == InvalidFile) {
        return Failed("cannot write " + path, path, errno);
    }
    const auto size = static_cast<std::int64_t>(html.size());
    const bool written = files.Write(out, html.data(), size) == size;
    const int writeError = errno;
    const bool closed = files.Close(out);
    const int closeError = errno;
    if (!written || !closed) {
        files.DeleteFile(temporary);
        return Failed("cannot write " + path, path, written ? closeError : writeError);
    }
    files.DeleteFile(path); // a page replaces the one before it
    if (!files.RenameNoReplace(temporary, path)) {
        const int renameError = errno;
        files.DeleteFile(temporary);
        return Failed("cannot write " + path, path, renameError);
    }
    TapeOutcome outcome;
    outcome.result = TapeResult::Completed;
    return outcome;
}

} // namespace

TapeOutcome WriteHtmlReport(const HtmlReportRequest& request, FileServices& files,
                            const TapeContext& context) {
    FrameTimeline timeline;
    dv::BlockStates states{};
    const ExamineOutcome examined =
        Examine(ExamineRequest{request.input}, files, context, [&](const FrameRow& row) {
            dv::AssessFrame(row.bytes, &states);
            timeline.Add(MarkOf(states));
        });
    if (examined.result != TapeResult::Completed) {
        return examined;
    }
    const FileReport& report = examined.report;
    MarkTimeline(timeline, report);
    SplitRequest split;
    split.input = request.input;
    split.settings.dryRun = true;
    SplitBuffers buffers;
    const SplitResult plan = SplitFile(split, files, buffers, context);
    if (plan.result != TapeResult::Completed) {
        return plan;
    }
    HtmlPage page;
    page.title = request.input;
    page.timeline = &timeline;
    const auto frame = std::make_unique<std::uint8_t[]>(dv::FrameSize);
    for (const SplitPart& part : plan.parts) {
        timeline.Flag(part.firstFrame, MarkTakeStart);
        HtmlTake take;
        take.number = part.number;
        take.firstFrame = part.firstFrame;
        take.frames = part.frames;
        take.firstTimecode = TimecodeText(part.firstTimecode);
        take.recorded = RecordingOf(part.date, part.time);
        take.reasons = ReasonNames(part.reasons);
        take.hasThumbnail =
            ThumbnailAt(files, request.input, part.offset, frame.get(), take.thumbnail);
        page.takes.push_back(take);
    }
    const DamageSummary& damage = examined.damage;
    for (const DamageSpan& s : damage.spans.items) {
        page.spans.push_back({s.first.frame, s.last.frame, s.damagedFrames,
                              TimecodeText(s.firstTimecode), TimecodeText(s.lastTimecode),
                              RecordingText(s.firstFacts)});
    }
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
    return WritePage(files, request.page, HtmlReportOf(page));
}
