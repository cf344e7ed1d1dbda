/*
 * Turns each finished input's SplitResult into the split command's output. A dry run without JSON
 * prints tab-separated rows on stdout; otherwise each written part and each file gets a line
 * through the Console. JSON is either printed at once, one line per input, or gathered for a
 * single document at the end. Add is called once per input, in order, and End once after the last.
 * Add builds up the BatchSummary and the collected per-file objects that ExitCode and End read,
 * and the table header is printed only before the first rows.
 */
#include "cli/splitreport.h"

#include "cli/examinetext.h"
#include "cli/jsonout.h"
#include "engine/timecode.h"

#include <cstdio>

using nlohmann::ordered_json;

namespace {

// Failed, and any value outside the enum, falls through to "failed".
const char* ResultName(SplitResult::Result result) {
    switch (result) {
    case SplitResult::Result::Completed:
        return "completed";
    case SplitResult::Result::Cancelled:
        return "cancelled";
    case SplitResult::Result::Failed:
        break;
    }
    return "failed";
}

// Empty text becomes JSON null, so a missing timecode, recording start or message shows as null
// rather than as an empty string.
ordered_json TextOrNull(const std::string& text) {
    return text.empty() ? ordered_json() : ordered_json(text);
}

// A timecode the frame does not carry gives an empty string, which callers turn into "none" or
// null.
std::string TimecodeOf(const dv::TitleTimecode& tc) {
    return tc.present ? FramesToTimecode(tc.Count()) : std::string();
}

// Both date and time must be present; with either one missing, the recording start counts as
// unknown.
std::string RecordedOf(const SplitPart& p) {
    if (!p.date.present || !p.time.present) {
        return std::string();
    }
    return DateText(p.date) + " " + TimeText(p.time);
}

// Zero reason bits marks the input's first part, reported as "start".
std::string StartsOf(const SplitPart& p) {
    return p.reasons == 0 ? std::string("start") : ReasonNames(p.reasons);
}

ordered_json PartJson(const SplitPart& p) {
    ordered_json reasons = ordered_json::array();
    // Walks single bits 1, 2, 4, ... up to AllReasons and names each set bit on its own, so
    // reasons 5 gives two array entries, for bit 1 and bit 4.
    for (unsigned bit = 1; bit <= AllReasons; bit <<= 1) {
        if ((p.reasons & bit) != 0) {
            reasons.push_back(ReasonNames(bit));
        }
    }
    // "bytes" spans from the first frame's offset to just past the last frame, so it includes the
    // part's skipped_bytes.
    return {{"part", p.number},
            {"output", p.output},
            {"written", p.written},
            {"first_frame", p.firstFrame},
            {"frames", p.frames},
            {"offset", p.offset},
            {"bytes", p.end - p.offset},
            {"skipped_bytes", p.skippedBytes},
            {"broken_frames", p.brokenFrames},
            {"first_timecode", TextOrNull(TimecodeOf(p.firstTimecode))},
            {"last_timecode", TextOrNull(TimecodeOf(p.lastTimecode))},
            {"recording_start", TextOrNull(RecordedOf(p))},
            {"reasons", reasons}};
}

std::string Or(const std::string& text, const char* none) {
    return text.empty() ? none : text;
}

} // namespace

// The parts appear in the order of r.parts.
ordered_json SplitFileJson(const SplitResult& r, bool dryRun) {
    ordered_json parts = ordered_json::array();
    for (const SplitPart& p : r.parts) {
        parts.push_back(PartJson(p));
    }
    return {{"input", r.input},
            {"dry_run", dryRun},
            {"frames", r.frames},
            {"bytes", r.bytes},
            {"skipped_bytes", r.skippedBytes},
            {"seconds", r.seconds},
            {"result", ResultName(r.result)},
            {"message", TextOrNull(r.message)},
            {"parts", parts}};
}

SplitReport::SplitReport(const SplitOptions& options, Console& console)
    : options_(options), console_(console) {}

void SplitReport::Add(const SplitResult& r) {
    // The table is only for a dry run with neither JSON mode, because JSON also goes to stdout and
    // the two must not mix.
    const bool table = options_.dryRun && !options_.json && !options_.jsonLines;
    if (table && !tableHeaded_) {
        std::printf("input\tpart\tfirst_frame\tframes\toffset\tfirst_timecode\tlast_timecode\t"
                    "recording_start\tstarts_at\toutput\n");
        tableHeaded_ = true;
    }
    // In table mode every part gets a row, written or not; otherwise only parts complete under
    // their name get a note.
    for (const SplitPart& p : r.parts) {
        const std::string tc = Or(TimecodeOf(p.firstTimecode), "none");
        const std::string last = Or(TimecodeOf(p.lastTimecode), "none");
        if (table) {
            std::printf("%s\t%d\t%lld\t%lld\t%lld\t%s\t%s\t%s\t%s\t%s\n", r.input.c_str(), p.number,
                        static_cast<long long>(p.firstFrame), static_cast<long long>(p.frames),
                        static_cast<long long>(p.offset), tc.c_str(), last.c_str(),
                        Or(RecordedOf(p), "unknown").c_str(), StartsOf(p).c_str(),
                        p.output.c_str());
        } else if (p.written) {
            std::string line = "  part " + std::to_string(p.number) + " -> " + p.output + ": " +
                               std::to_string(p.frames) + " frames from frame " +
                               std::to_string(p.firstFrame) + ", " + tc + " to " + last +
                               ", starts at " + StartsOf(p);
            if (p.brokenFrames > 0) {
                line += "; " + std::to_string(p.skippedBytes) + " bytes between its frames " +
                        "skipped (" + std::to_string(p.brokenFrames) + " broken frames)";
            }
            console_.Note(line);
        }
    }
    WriteOut(stdout, {}); // a reader gone stops the batch with 141
    const std::string line = r.input + ": " + std::to_string(r.parts.size()) + " parts, " +
                             std::to_string(r.frames) + " frames, " +
                             std::to_string(r.skippedBytes) + " bytes in no part, " +
                             ResultName(r.result) + (r.message.empty() ? "" : ": " + r.message);
    // Only completed inputs add frames and bytes to the summary, while seconds are added for every
    // input.
    if (r.result == SplitResult::Result::Completed) {
        console_.Note(line);
        ++summary_.completed;
        summary_.frames += r.frames;
        summary_.bytes += r.bytes;
    } else {
        console_.Failure(line);
        // Picks which counter to raise, so a cancelled input is never counted as failed.
        ++(r.result == SplitResult::Result::Cancelled ? summary_.cancelled : summary_.failed);
    }
    summary_.seconds += r.seconds;
    const ordered_json file = SplitFileJson(r, options_.dryRun);
    // --json-lines prints each file's object as soon as its input ends, and the replace handler
    // substitutes invalid UTF-8 instead of throwing. --json keeps the object for the document End
    // writes.
    if (options_.jsonLines) {
        std::printf("%s\n", JsonLine("split", file)
                                .dump(-1, ' ', false, ordered_json::error_handler_t::replace)
                                .c_str());
        WriteOut(stdout, {});
    } else if (options_.json) {
        files_.push_back(file);
    }
}

int SplitReport::ExitCode() const {
    // Cancelled inputs make the exit code 1 as much as failed ones.
    return summary_.failed + summary_.cancelled > 0 ? 1 : 0;
}

void SplitReport::End(int exitCode) {
    // With a single file the per-file line already says everything, so the summary line is left
    // out.
    if (summary_.Files() > 1) {
        console_.Note(SummaryLine(summary_));
    }
    // When both JSON flags are set, the lines were already printed and no document follows.
    if (options_.json && !options_.jsonLines) {
        WriteJson(JsonDocument("split", files_, summary_, exitCode));
    }
}
