/*
 * Turns one file's fix outcome into a text line, warning lines and a JSON object, and adds it into
 * a batch summary. A recording-date move and a container follow each add a note to the line only
 * when asked for and carried out, and each gives a JSON member that is null when not asked for.
 * Names in the text go through the caller's NameText, while the JSON takes input and output as
 * they stand.
 */
#include "tape/report/fixreport.h"

#include "engine/recordingtext.h"

using nlohmann::ordered_json;

namespace {

// A text, or null when there is none.
ordered_json TextOrNull(const std::string& text) {
    return text.empty() ? ordered_json() : ordered_json(text);
}

std::int64_t FirstAfter(const FixRecordingMove& move) {
    // The first recording time after the move is the one before plus the shift, both in seconds:
    // 86399 before and a shift of 3600 give 89999.
    return move.firstBefore + move.shift;
}

// "recording date 2003-05-04 23:59:59 -> 2003-05-05 00:59:59"; empty when not asked or
// nothing is dated.
std::string RecordingNote(const FixRecordingMove& move) {
    // A move that was asked for on a file with nothing dated gives no note, as nothing was moved.
    if (!move.asked || !move.dated) {
        return {};
    }
    return "recording date " + dv::RecordingText(move.firstBefore) + " -> " +
           dv::RecordingText(FirstAfter(move));
}

// What was asked and done, or null when not asked.
ordered_json RecordingJson(const FixRecordingMove& move) {
    if (!move.asked) {
        return nullptr;
    }
    const bool dated = move.dated;
    const auto date = [&](std::int64_t seconds) {
        // An undated file writes null for both times and the shift, but still writes its counts of
        // dated frames and damaged packs.
        return dated ? ordered_json(dv::RecordingIsoText(seconds)) : ordered_json();
    };
    return {{"first_before", date(move.firstBefore)},
            {"first_after", date(FirstAfter(move))},
            {"shift_seconds", dated ? ordered_json(move.shift) : ordered_json()},
            {"dated_frames", move.datedFrames},
            {"damaged_packs", move.damagedPacks}};
}

// "container: 4 fields set", for the file's line; empty when not asked or not followed.
std::string ContainerNote(const FixContainerFollow& follow) {
    // A follow that met a problem gives no note on this line; the problem shows in its JSON
    // instead.
    if (!follow.asked || !follow.problem.empty()) {
        return {};
    }
    // One field reads "1 field set", and any other count reads e.g. "4 fields set".
    std::string note = "container: " + std::to_string(follow.changes.written.size()) +
                       (follow.changes.written.size() == 1 ? " field set" : " fields set");
    for (const ContainerField& f : follow.changes.leftAlone) {
        // Each field left alone adds its name and the reason it could not be set.
        note += "; " + std::string(FieldName(f.kind)) + " left alone (" + f.unsettable + ")";
    }
    return note;
}

// The fields set and left alone, or null when not asked.
ordered_json ContainerJson(const FixContainerFollow& follow) {
    if (!follow.asked) {
        return nullptr;
    }
    const auto fields = [](const std::vector<ContainerField>& list) {
        ordered_json out = ordered_json::array();
        for (const ContainerField& f : list) {
            ordered_json field = {
                {"field", FieldName(f.kind)}, {"offset", f.offset}, {"length", f.length}};
            if (!f.unsettable.empty()) {
                field["why"] = f.unsettable;
            }
            out.push_back(field);
        }
        return out;
    };
    // The status is that of the container as read before any change.
    return {{"status", std::string(ContainerStatusName(follow.changes.before.status))},
            {"problem", TextOrNull(follow.problem)},
            {"set", fields(follow.changes.written)},
            {"left_alone", fields(follow.changes.leftAlone)}};
}

} // namespace

bool FixFileReport::Ok() const {
    // Skipped and planned files count as ok along with completed ones; only failed and cancelled
    // files do not.
    return result == Result::Completed || result == Result::Skipped || result == Result::Planned;
}

const char* FixResultName(FixFileReport::Result result) {
    switch (result) {
    case FixFileReport::Result::Completed:
        return "completed";
    case FixFileReport::Result::Cancelled:
        return "cancelled";
    case FixFileReport::Result::Skipped:
        return "skipped";
    case FixFileReport::Result::Planned:
        return "planned";
    case FixFileReport::Result::Failed:
        // Failed falls through to the same "failed" returned for any value outside the enum.
        break;
    }
    return "failed";
}

std::string FixFileLine(const FixReportOptions& options, const FixFileReport& r, NameText name) {
    // In place shows the input alone; otherwise the line reads input -> output, e.g. "a.dv ->
    // b.dv: ".
    std::string line =
        name(r.input) + (options.inPlace ? " (in place)" : " -> " + name(r.output)) + ": ";
    // A planned file was not run, so it shows the mode and no frame count or result.
    if (r.result == FixFileReport::Result::Planned) {
        line += options.mode + ", would run";
    } else {
        line += std::to_string(r.frames) + " frames";
        if (r.badFrameCount > 0) {
            line += " (" + std::to_string(r.badFrameCount) + " fail the frame test)";
        }
        line += std::string(", ") + FixResultName(r.result);
    }
    if (!r.message.empty()) {
        line += ": " + name(r.message);
    }
    const std::string recording = RecordingNote(r.recording);
    if (!recording.empty()) {
        line += "; " + recording;
    }
    const std::string container = ContainerNote(r.container);
    if (!container.empty()) {
        line += "; " + container;
    }
    return line;
}

std::vector<std::string> FixWarningLines(const FixFileReport& r, NameText name) {
    std::vector<std::string> lines;
    for (const std::string& warning : r.warnings) {
        // Each warning gets its own line, prefixed by the input's name.
        lines.push_back(name(r.input) + ": warning: " + warning);
    }
    return lines;
}

ordered_json FixFileJson(const FixReportOptions& options, const FixFileReport& r) {
    ordered_json failures = ordered_json::array();
    // Each frame that failed the frame test is listed with its frame index and byte offset.
    for (const FramePlace& bad : r.frameTestFailures) {
        failures.push_back({{"frame", bad.frame}, {"offset", bad.offset}});
    }
    // An absent recording shift becomes null rather than 0.
    const auto optional = [](const std::optional<std::int64_t>& value) {
        return value ? ordered_json(*value) : ordered_json();
    };
    return {
        {"input", r.input},
        {"output", r.output},
        {"mode", options.mode},
        {"options",
         {{"timecode", TextOrNull(options.timecode)},
          {"aspect", options.aspect},
          {"bad_frames", options.badFrames},
          {"force", options.force},
          {"skip_existing", options.skipExisting},
          {"dry_run", options.dryRun},
          {"follow_container", options.followContainer},
          {"ffmpeg_timecode", options.ffmpegTimecode},
          {"recording_date", options.recordingDate
                                 ? ordered_json(dv::RecordingIsoText(*options.recordingDate))
                                 : ordered_json()},
          {"recording_shift", optional(options.recordingShift)}}},
        {"frames", r.frames},
        {"frame_test_failures", failures},
        {"ntsc_525_frames", r.ntscFrames},
        {"bytes", r.bytes},
        {"seconds", r.seconds},
        {"result", FixResultName(r.result)},
        {"message", TextOrNull(r.message)},
        {"warnings", r.warnings},
        {"container", ContainerJson(r.container)},
        {"recording", RecordingJson(r.recording)},
    };
}

void CountFix(BatchSummary& summary, const FixFileReport& r) {
    switch (r.result) {
    case FixFileReport::Result::Completed:
        ++summary.completed;
        break;
    case FixFileReport::Result::Skipped:
        ++summary.skipped;
        break;
    case FixFileReport::Result::Planned:
        ++summary.planned;
        break;
    case FixFileReport::Result::Cancelled:
        ++summary.cancelled;
        break;
    case FixFileReport::Result::Failed:
        ++summary.failed;
        break;
    }
    // Frames and bytes count only completed files, while seconds add up for every file, failed and
    // cancelled ones included.
    if (r.result == FixFileReport::Result::Completed) {
        summary.frames += r.frames;
        summary.bytes += r.bytes;
    }
    summary.seconds += r.seconds;
}
