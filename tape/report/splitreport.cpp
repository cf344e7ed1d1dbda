/*
 * Turns a split's result and its parts into text lines, tab-separated table rows and JSON objects.
 * The helpers share one set of rules: a missing timecode or recording start is null in JSON and
 * "none" or "unknown" in text, and a part with no reasons reads "start".
 */
#include "tape/report/splitreport.h"

#include "engine/timecode.h"
#include "tape/report/examinetext.h"
#include "tape/report/warningreport.h"

#include <cstdio>

using nlohmann::ordered_json;

// Failed, and any value outside the enumeration, both fall through to "failed".
const char* ResultName(TapeResult result) {
    switch (result) {
    case TapeResult::Completed:
        return "completed";
    case TapeResult::Cancelled:
        return "cancelled";
    case TapeResult::Failed:
        break;
    }
    return "failed";
}

namespace {

ordered_json TextOrNull(const std::string& text) {
    return text.empty() ? ordered_json() : ordered_json(text);
}

std::string TimecodeOf(const dv::TitleTimecode& tc) {
    return tc.present ? FramesToTimecode(tc.Count()) : std::string();
}

std::string RecordedOf(const SplitPart& p) {
    // Both date and time must be present; with either one missing, the part has no recording
    // start.
    if (!p.date.present || !p.time.present) {
        return std::string();
    }
    return DateText(p.date) + " " + TimeText(p.time);
}

std::string StartsOf(const SplitPart& p) {
    return p.reasons == 0 ? std::string("start") : ReasonNames(p.reasons);
}

ordered_json PartJson(const SplitPart& p) {
    ordered_json reasons = ordered_json::array();
    // Walks the single bits 1, 2, 4, 8 and 16 up to AllReasons, so each reason becomes its own
    // array entry rather than one comma-joined string.
    for (unsigned bit = 1; bit <= AllReasons; bit <<= 1) {
        if ((p.reasons & bit) != 0) {
            reasons.push_back(ReasonNames(bit));
        }
    }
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

ordered_json SplitFileJson(const SplitResult& r, bool dryRun) {
    ordered_json parts = ordered_json::array();
    for (const SplitPart& p : r.parts) {
        parts.push_back(PartJson(p));
    }
    // skipped_bytes is the whole input's count of bytes in no part, while each part carries its
    // own count.
    return {{"input", r.input},
            {"dry_run", dryRun},
            {"frames", r.frames},
            {"bytes", r.bytes},
            {"skipped_bytes", r.skippedBytes},
            {"seconds", r.seconds},
            {"result", ResultName(r.result)},
            {"message", TextOrNull(r.message)},
            {"out_of_step", OutOfStepJson(r.warnings)},
            {"parts", parts}};
}

std::string SplitTableHeader() {
    return "input\tpart\tfirst_frame\tframes\toffset\tfirst_timecode\tlast_timecode\t"
           "recording_start\tstarts_at\toutput\n";
}

std::string SplitTableRow(const SplitResult& r, const SplitPart& p) {
    // The columns follow SplitTableHeader's order exactly, so changing one means changing both.
    return r.input + "\t" + std::to_string(p.number) + "\t" + std::to_string(p.firstFrame) + "\t" +
           std::to_string(p.frames) + "\t" + std::to_string(p.offset) + "\t" +
           Or(TimecodeOf(p.firstTimecode), "none") + "\t" + Or(TimecodeOf(p.lastTimecode), "none") +
           "\t" + Or(RecordedOf(p), "unknown") + "\t" + StartsOf(p) + "\t" + p.output + "\n";
}

std::string SplitPartLine(const SplitPart& p) {
    std::string line = "  part " + std::to_string(p.number) + " -> " + p.output + ": " +
                       std::to_string(p.frames) + " frames from frame " +
                       std::to_string(p.firstFrame) + ", " +
                       Or(TimecodeOf(p.firstTimecode), "none") + " to " +
                       Or(TimecodeOf(p.lastTimecode), "none") + ", starts at " + StartsOf(p);
    // The note on skipped bytes appears only for a part that has broken frames.
    if (p.brokenFrames > 0) {
        line += "; " + std::to_string(p.skippedBytes) + " bytes between its frames " + "skipped (" +
                std::to_string(p.brokenFrames) + " broken frames)";
    }
    return line;
}

std::string SplitFileLine(const SplitResult& r) {
    // The message is appended after a colon only when there is one.
    return r.input + ": " + std::to_string(r.parts.size()) + " parts, " + std::to_string(r.frames) +
           " frames, " + std::to_string(r.skippedBytes) + " bytes in no part, " +
           ResultName(r.result) + (r.message.empty() ? "" : ": " + r.message);
}
