/*
 * Formats how one input of fix ended: one stderr line with its warnings, and one JSON object. The
 * line shows input and output, the frame count or the dry-run mode, and the result. After those
 * come the message, the recording note and the container note, each only when non-empty. The JSON
 * object repeats the options the run was given, so each file's object can be read on its own.
 * Absent texts and options are written as null rather than empty strings.
 */
#include "cli/fixreport.h"

#include "cli/fixcontainer.h"
#include "engine/recordingtext.h"

namespace {

const char* ResultName(FixResult::Result result) {
    // Failed has no return of its own. It falls through to the "failed" after the switch, which
    // also covers any value the switch does not list.
    switch (result) {
    case FixResult::Result::Completed:
        return "completed";
    case FixResult::Result::Cancelled:
        return "cancelled";
    case FixResult::Result::Skipped:
        return "skipped";
    case FixResult::Result::Planned:
        return "planned";
    case FixResult::Result::Failed:
        break;
    }
    return "failed";
}

// A text, or null when there is none.
nlohmann::ordered_json TextOrNull(const std::string& text) {
    return text.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(text);
}

} // namespace

void ReportLine(Console& console, const FixOptions& options, const FixResult& r) {
    const std::string input = Printable(r.input);
    // In place the output is the input, so only "(in place)" is shown; otherwise the line reads
    // "input -> output: ".
    std::string line =
        input + (options.inPlace ? " (in place)" : " -> " + Printable(r.output)) + ": ";
    if (r.result == FixResult::Result::Planned) {
        // A dry-run line reads, for example, "a.dv -> b.dv: copy, would run".
        line += std::string(ModeName(options)) + ", would run";
    } else {
        // For example 1200 frames with 3 failures, completed, reads "1200 frames (3 fail the frame
        // test), completed".
        line += std::to_string(r.frames) + " frames";
        if (r.badFrameCount > 0) {
            line += " (" + std::to_string(r.badFrameCount) + " fail the frame test)";
        }
        line += std::string(", ") + ResultName(r.result);
    }
    if (!r.message.empty()) {
        line += ": " + Printable(r.message);
    }
    const std::string recording = RecordingNote(r.recording);
    if (!recording.empty()) {
        line += "; " + recording;
    }
    const std::string container = ContainerNote(r.container);
    if (!container.empty()) {
        line += "; " + container;
    }
    // Skipped and planned inputs count as ok, so they go to Note rather than Failure.
    const bool ok = r.result == FixResult::Result::Completed ||
                    r.result == FixResult::Result::Skipped ||
                    r.result == FixResult::Result::Planned;
    if (ok) {
        console.Note(line);
    } else {
        console.Failure(line);
    }
    // Each warning gets its own line after the main line, prefixed with the printable input name.
    for (const std::string& warning : r.warnings) {
        console.Warning(input + ": warning: " + warning);
    }
}

nlohmann::ordered_json FixFileJson(const FixOptions& options, const FixResult& r) {
    nlohmann::ordered_json failures = nlohmann::ordered_json::array();
    for (const BadFrame& bad : r.frameTestFailures) {
        failures.push_back({{"frame", bad.frame}, {"offset", bad.offset}});
    }
    return {
        {"input", r.input},
        {"output", r.output},
        {"mode", ModeName(options)},
        {"options",
         {{"timecode", TextOrNull(options.timecode)},
          {"aspect", AspectName(options.aspect)},
          {"bad_frames", BadFramesName(options.badFrames)},
          {"force", options.force},
          {"skip_existing", options.skipExisting},
          {"dry_run", options.dryRun},
          {"follow_container", options.followContainer},
          {"ffmpeg_timecode", options.ffmpegTimecode},
          {"recording_date", options.recordingDate ? nlohmann::ordered_json(dv::RecordingIsoText(
                                                         *options.recordingDate))
                                                   : nlohmann::ordered_json()},
          {"recording_shift", options.recordingShift
                                  ? nlohmann::ordered_json(*options.recordingShift)
                                  : nlohmann::ordered_json()}}},
        {"frames", r.frames},
        {"frame_test_failures", failures},
        {"ntsc_525_frames", r.ntscFrames},
        {"bytes", r.bytes},
        {"seconds", r.seconds},
        {"result", ResultName(r.result)},
        {"message", TextOrNull(r.message)},
        {"warnings", r.warnings},
        {"container", ContainerJson(r.container)},
        {"recording", RecordingJson(r.recording, r.datedFrames, r.damagedDatePacks)},
    };
}
