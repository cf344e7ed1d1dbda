/*
 * Builds the HTML report page of one file from two passes over it: an examine pass whose callback
 * assesses each frame and adds it as a column of a FrameTimeline, then a split with dryRun set
 * whose plan supplies the takes. The examine report's findings and the planned take starts are
 * marked on the timeline, the damage spans and a list of summary facts are copied into an
 * HtmlPage, and HtmlReportOf renders it. WritePage then puts the page on disk under a temporary
 * name and renames it into place. A failure of either pass is returned as it stands, and no page
 * is written.
 */
#include "tape/report/htmlpagefile.h"

#include "engine/framedamage.h"
#include "tape/examine/examinefile.h"
#include "tape/frametimeline.h"
#include "tape/report/examinetext.h"
#include "tape/report/htmlreport.h"
#include "tape/report/takerows.h"
#include "tape/report/timelinemarks.h"
#include "tape/split/splitfile.h"

#include <cerrno>
#include <cstdio>

namespace {

// DurationText divides by this rate for every file, whatever its system.
constexpr int FramesPerSecond = 25;

// Frames become hours:minutes:seconds.frames. For example, 90061 frames is 3602 whole seconds with
// 11 frames left, giving "1:00:02.11". Hours are not padded or wrapped.
std::string DurationText(std::int64_t frames) {
    const std::int64_t seconds = frames / FramesPerSecond;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%02lld",
                  static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                  static_cast<long long>(seconds % 60),
                  static_cast<long long>(frames % FramesPerSecond));
    return text;
}

// A count with its share of the whole: 5 of 2000 gives "5 (0.25 %)". A whole of zero or less shows
// 0.00 % instead of dividing by it.
std::string ShareText(std::int64_t part, std::int64_t whole) {
    char text[48];
    std::snprintf(text, sizeof text, "%lld (%.2f %%)", static_cast<long long>(part),
                  whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0);
    return text;
}

TapeOutcome Failed(std::string message, const std::string& file, int error) {
    TapeOutcome outcome;
    outcome.result = TapeResult::Failed;
    outcome.message = std::move(message);
    outcome.failedFile = file;
    outcome.systemError = error;
    return outcome;
}

// Both errno values are saved straight after Write and Close, because later calls may overwrite
// errno. The write's error is reported when the write fell short, otherwise the close's error.
// Every failure path deletes the ".part" file, so only a complete page is ever renamed to `path`.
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
    // If this rename fails, the earlier page has already been deleted, so nothing is left at
    // `path` and only the temporary file is removed.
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
    // `states` lives outside the callback, so every row's AssessFrame call updates the same
    // BlockStates that AddColumn then reads for that row.
    const ExamineOutcome examined =
        Examine(ExamineRequest{request.input}, files, context, [&](const FrameRow& row) {
            dv::AssessFrame(row.bytes, &states);
            AddColumn(timeline, row, states);
        });
    // The examine outcome is returned as the page's outcome, carrying its message and failed file
    // to the caller.
    if (examined.result != TapeResult::Completed) {
        return examined;
    }
    const FileReport& report = examined.report;
    MarkFindings(timeline, report);
    SplitRequest split;
    split.input = request.input;
    // Only the split's plan is used here: its parts fill the takes table and the "takes" fact.
    split.settings.dryRun = true;
    SplitBuffers buffers;
    const SplitResult plan = SplitFile(split, files, buffers, context);
    if (plan.result != TapeResult::Completed) {
        return plan;
    }
    HtmlPage page;
    page.title = request.input;
    page.timeline = &timeline;
    page.takes = TakeRowsOf(plan, files);
    MarkTakes(timeline, page.takes);
    const DamageSummary& damage = examined.damage;
    // Only the spans the damage summary listed are copied. spansTotal keeps the full count so the
    // page can say how many were left out.
    for (const DamageSpan& s : damage.spans.items) {
        page.spans.push_back({s.first.frame, s.last.frame, s.damagedFrames,
                              TimecodeText(s.firstTimecode), TimecodeText(s.lastTimecode),
                              RecordingText(s.firstFacts)});
    }
    page.spansTotal = damage.spans.total;
    // The facts appear in this order in the page's first table. The damaged-frame percentage is
    // taken of report.frames.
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
