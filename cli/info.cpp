#include "cli/commands.h"
#include "cli/damagereport.h"
#include "cli/examinereport.h"
#include "cli/examinetext.h"
#include "cli/infocontainer.h"
#include "run/systemfileservices.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

struct InfoOptions {
    std::vector<std::string> files;
    bool frames = false;
    bool json = false;
};

// --- JSON ---------------------------------------------------------------------------------

// Names need not be UTF-8; what is not shows as the replacement character.
std::string Dump(const json& j) {
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

json OrNull(const std::string& text) {
    return text.empty() || text == "none" ? json(nullptr) : json(text);
}

json RecordingJson(const dv::FrameFacts& facts) {
    return {{"date", OrNull(DateText(facts.date))}, {"time", OrNull(TimeText(facts.time))}};
}

template <typename T, typename F> json ListJson(const Listed<T>& list, F&& item) {
    json items = json::array();
    for (const T& entry : list.items) {
        items.push_back(item(entry));
    }
    return items;
}

// Everything but the file's name and its frame rows. A container section (AVI, MOV) belongs
// beside these when there is one to tell.
json SummaryJson(const FileReport& r) {
    if (!r.error.empty()) {
        return {{"error", r.error}};
    }
    json j;
    j["read"] = r.searched ? "searched" : "raw";
    j["size"] = r.size;
    j["frames"] = r.frames;
    j["ntsc525Frames"] = r.searched ? json(r.ntscFrames) : json(nullptr);
    j["bytesOutsideFrames"] = r.bytesOutside;
    j["damagedStretchCount"] = r.damaged.total;
    j["damagedStretches"] = ListJson(r.damaged, [](const ByteRange& s) {
        return json{{"start", s.start}, {"end", s.end}, {"bytes", s.end - s.start}};
    });
    j["frameTestFailureCount"] = r.failedTest.total;
    j["frameTestFailures"] = ListJson(r.failedTest, [](const FramePlace& p) {
        return json{{"frame", p.frame}, {"offset", p.offset}};
    });
    j["timecode"] = {{"first", OrNull(TimecodeText(r.firstTimecode))},
                     {"last", OrNull(TimecodeText(r.lastTimecode))},
                     {"framesWithout", r.framesWithoutTimecode}};
    j["timecodeBreakCount"] = r.breaks.total;
    j["timecodeBreaks"] = ListJson(r.breaks, [](const TimecodeBreak& b) {
        return json{{"frame", b.place.frame},
                    {"offset", b.place.offset},
                    {"expected", TimecodeCountText(b.expected)},
                    {"found", TimecodeText(b.found)}};
    });
    j["aspect"] = ListJson(r.aspects, [](const AspectRange& a) {
        return json{
            {"firstFrame", a.firstFrame},
            {"lastFrame", a.lastFrame},
            {"aspect", OrNull(AspectText(a.aspect))},
            {"displayMode", a.aspect == dv::Aspect::None ? json(nullptr) : json(a.displayMode)}};
    });
    if (r.frames > 0) {
        j["recording"] = {{"first", RecordingJson(r.firstFrame)},
                          {"last", RecordingJson(r.lastFrame)}};
    } else {
        j["recording"] = {{"first", nullptr}, {"last", nullptr}};
    }
    j["recordingJumpCount"] = r.jumps.total;
    j["recordingJumps"] = ListJson(r.jumps, [](const RecordingJump& jump) {
        return json{{"frame", jump.place.frame},
                    {"offset", jump.place.offset},
                    {"from", RecordingText(jump.from)},
                    {"to", RecordingText(jump.to)},
                    {"seconds", jump.seconds}};
    });
    return j;
}

// --- Frame rows, written as they come ------------------------------------------------------

std::string CsvField(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

void WriteCsvRow(const std::string& file, const FrameRow& row, const dv::FrameDamage& damage) {
    const dv::FrameFacts& f = row.facts;
    std::printf("%s,%lld,%lld,%s,%s,%s,%s,%s,%s", file.c_str(),
                static_cast<long long>(row.place.frame), static_cast<long long>(row.place.offset),
                f.timecode.present ? TimecodeText(f.timecode).c_str() : "",
                f.aspect == dv::Aspect::None ? "" : AspectText(f.aspect),
                f.aspect == dv::Aspect::None ? "" : std::to_string(f.displayMode).c_str(),
                DateText(f.date).c_str(), TimeText(f.time).c_str(),
                row.passesTest ? "pass" : "fail");
    WriteDamageCsv(stdout, damage);
    std::putchar('\n');
}

std::string JsonText(const std::string& text) {
    return text.empty() || text == "none" ? "null" : "\"" + text + "\"";
}

void WriteJsonRow(bool first, const FrameRow& row, const dv::FrameDamage& damage) {
    const dv::FrameFacts& f = row.facts;
    std::printf("%s{\"frame\":%lld,\"offset\":%lld,\"timecode\":%s,\"aspect\":%s,"
                "\"displayMode\":%s,\"recordingDate\":%s,\"recordingTime\":%s,"
                "\"frameTest\":\"%s\"",
                first ? "" : ",", static_cast<long long>(row.place.frame),
                static_cast<long long>(row.place.offset),
                JsonText(TimecodeText(f.timecode)).c_str(), JsonText(AspectText(f.aspect)).c_str(),
                f.aspect == dv::Aspect::None ? "null" : std::to_string(f.displayMode).c_str(),
                JsonText(DateText(f.date)).c_str(), JsonText(TimeText(f.time)).c_str(),
                row.passesTest ? "pass" : "fail");
    WriteDamageJson(stdout, damage);
    std::putchar('}');
}

// --- Text ----------------------------------------------------------------------------------

constexpr int ListedInText = 50; // entries of each list shown; the rest counted

void Line(std::FILE* out, const char* label, const std::string& value) {
    std::fprintf(out, "  %-19s %s\n", label, value.c_str());
}

template <typename T, typename F>
void ListLines(std::FILE* out, const char* label, const Listed<T>& list, F&& text) {
    Line(out, label, list.total == 0 ? "none" : std::to_string(list.total));
    int shown = 0;
    for (const T& entry : list.items) {
        if (shown++ == ListedInText) {
            break;
        }
        std::fprintf(out, "    %s\n", text(entry).c_str());
    }
    if (list.total > ListedInText) {
        std::fprintf(out, "    ... and %lld more\n",
                     static_cast<long long>(list.total - ListedInText));
    }
}

std::string At(const FramePlace& p) {
    return "frame " + std::to_string(p.frame) + " at byte " + std::to_string(p.offset);
}

void WriteText(std::FILE* out, const FileReport& r) {
    std::fprintf(out, "%s\n", r.name.c_str());
    if (!r.error.empty()) {
        Line(out, "error:", r.error);
        return;
    }
    Line(out, "read as:", r.searched ? "searched for frames" : "raw DV, frame by frame");
    Line(out, "size:", std::to_string(r.size) + " bytes");
    Line(out, "whole frames:", std::to_string(r.frames));
    Line(out, "525/60 frames:",
         !r.searched         ? "not looked for in a raw file"
         : r.ntscFrames == 0 ? "none"
                             : std::to_string(r.ntscFrames) + " seen, skipped");
    Line(out, "outside frames:", std::to_string(r.bytesOutside) + " bytes");
    if (r.searched) {
        ListLines(out, "damaged stretches:", r.damaged, [](const ByteRange& s) {
            return "bytes " + std::to_string(s.start) + "-" + std::to_string(s.end - 1) + " (" +
                   std::to_string(s.end - s.start) + " bytes)";
        });
    } else {
        ListLines(out, "fail frame test:", r.failedTest, At);
    }
    Line(out, "timecode:",
         r.firstTimecode.present
             ? TimecodeText(r.firstTimecode) + " to " + TimecodeText(r.lastTimecode)
             : std::string("none"));
    if (r.framesWithoutTimecode > 0 && r.firstTimecode.present) {
        Line(out, "without timecode:", std::to_string(r.framesWithoutTimecode) + " frames");
    }
    ListLines(out, "timecode breaks:", r.breaks, [](const TimecodeBreak& b) {
        return At(b.place) + ": expected " + TimecodeCountText(b.expected) + ", found " +
               TimecodeText(b.found);
    });
    ListLines(out, "aspect ranges:", r.aspects, [](const AspectRange& a) {
        std::string shape = AspectText(a.aspect);
        if (a.aspect != dv::Aspect::None) {
            shape += " (display mode " + std::to_string(a.displayMode) + ")";
        }
        return "frames " + std::to_string(a.firstFrame) + "-" + std::to_string(a.lastFrame) + ": " +
               shape;
    });
    const std::string first = RecordingText(r.firstFrame);
    const std::string last = RecordingText(r.lastFrame);
    Line(out, "recorded:",
         r.frames == 0 || (first == "none" && last == "none")
             ? std::string("none")
             : first + " (first frame), " + last + " (last frame)");
    ListLines(out, "recording jumps:", r.jumps, [](const RecordingJump& j) {
        return At(j.place) + ": " + RecordingText(j.from) + " to " + RecordingText(j.to) + " (" +
               (j.seconds > 0 ? "+" : "") + std::to_string(j.seconds) + " s)";
    });
}

// --- The command ---------------------------------------------------------------------------

int RunInfo(const InfoOptions& o) {
    SystemFileServices files;
    bool allRead = true;
    // With --frames and no --json the frame rows are the CSV on stdout; the summaries then go
    // to stderr, so that the table stays a table.
    std::FILE* text = o.frames && !o.json ? stderr : stdout;
    if (o.frames && !o.json) {
        std::printf("file,frame,offset,timecode,aspect,display_mode,recording_date,"
                    "recording_time,frame_test%s\n",
                    DamageCsvHeader());
    }
    if (o.json) {
        std::printf("{\"files\":[");
    }
    for (std::size_t i = 0; i < o.files.size(); ++i) {
        const std::string& name = o.files[i];
        const std::string csvName = CsvField(name);
        bool firstRow = true;
        FrameRowSink rows;
        DamageTally damage;
        dv::FrameDamage frameDamage;
        if (o.json) {
            std::printf("%s{\"file\":%s", i == 0 ? "" : ",", Dump(json(name)).c_str());
            if (o.frames) {
                std::printf(",\"frameRows\":[");
                rows = [&](const FrameRow& row) {
                    WriteJsonRow(firstRow, row, frameDamage);
                    firstRow = false;
                };
            }
        } else if (o.frames) {
            rows = [&](const FrameRow& row) { WriteCsvRow(csvName, row, frameDamage); };
        }
        const FrameRowSink withDamage = [&](const FrameRow& row) {
            frameDamage = damage.Add(row.place, row.facts, row.bytes);
            if (rows) {
                rows(row);
            }
        };
        const FileReport report = ExamineFile(files, name, withDamage);
        const DamageSummary& damageSummary = damage.Finish();
        allRead = allRead && report.error.empty();
        const ContainerReport container =
            report.error.empty() ? ReadFileContainer(files, name) : ContainerReport{};
        if (o.json) {
            json summary = SummaryJson(report);
            if (report.error.empty()) {
                summary["container"] = ContainerInfoJson(container, report);
                summary["damage"] = DamageJson(damageSummary);
            }
            std::printf("%s,%s", o.frames ? "]" : "", Dump(summary).substr(1).c_str());
        } else {
            WriteText(text, report);
            if (report.error.empty()) {
                WriteDamageText(text, damageSummary);
                WriteContainerText(text, container, report);
            }
        }
        if (!report.error.empty()) {
            std::fprintf(stderr, "reeltune-cli info: %s: %s\n", name.c_str(), report.error.c_str());
        }
        std::fflush(stdout);
    }
    if (o.json) {
        std::printf("]}\n");
    }
    return allRead ? ExitOk : ExitFailed;
}

} // namespace

void AddInfoCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<InfoOptions>();
    CLI::App* command = app.add_subcommand(
        "info", "Tells what each file holds: frames, timecode breaks, aspect, recording dates, "
                "damage. Reads only, changes nothing.");
    command->add_option("FILE", options->files, "DV files: raw .dv/.dif, or any other to search")
        ->required();
    command->add_flag("--frames", options->frames,
                      "A row per frame (offset, timecode, aspect, recording date and time, frame "
                      "test): CSV on stdout, or inside the JSON");
    command->add_flag("--json", options->json, "One JSON document on stdout");
    command->callback([options, &exitCode] { exitCode = RunInfo(*options); });
}
