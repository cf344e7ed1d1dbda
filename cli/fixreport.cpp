#include "cli/fixreport.h"

#include "cli/fixcontainer.h"

namespace {

const char* ResultName(FixResult::Result result) {
    switch (result) {
    case FixResult::Result::Completed:
        return "completed";
    case FixResult::Result::Cancelled:
        return "cancelled";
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
    std::string line = r.input + (options.inPlace ? " (in place)" : " -> " + r.output) + ": " +
                       std::to_string(r.frames) + " frames";
    if (r.badFrameCount > 0) {
        line += " (" + std::to_string(r.badFrameCount) + " fail the frame test)";
    }
    line += std::string(", ") + ResultName(r.result);
    if (!r.message.empty()) {
        line += ": " + r.message;
    }
    const std::string container = ContainerNote(r.container);
    if (!container.empty()) {
        line += "; " + container;
    }
    if (r.result == FixResult::Result::Completed) {
        console.Note(line);
    } else {
        console.Failure(line);
    }
}

nlohmann::ordered_json FixJson(const FixOptions& options, const std::vector<FixResult>& results,
                               int exitCode) {
    nlohmann::ordered_json files = nlohmann::ordered_json::array();
    for (const FixResult& r : results) {
        nlohmann::ordered_json badFrames = nlohmann::ordered_json::array();
        for (const BadFrame& bad : r.badFrames) {
            badFrames.push_back({{"frame", bad.frame}, {"offset", bad.offset}});
        }
        files.push_back(nlohmann::ordered_json{
            {"input", r.input},
            {"output", r.output},
            {"mode", ModeName(options)},
            {"options",
             {{"timecode", TextOrNull(options.timecode)},
              {"aspect", AspectName(options.aspect)},
              {"force", options.force},
              {"follow_container", options.followContainer},
              {"ffmpeg_timecode", options.ffmpegTimecode}}},
            {"frames", r.frames},
            {"bad_frames", badFrames},
            {"bytes", r.bytes},
            {"seconds", r.seconds},
            {"result", ResultName(r.result)},
            {"message", TextOrNull(r.message)},
            {"container", ContainerJson(r.container)},
        });
    }
    return {{"command", "fix"}, {"files", files}, {"exit_code", exitCode}};
}
