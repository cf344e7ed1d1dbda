#include "cli/commands.h"
#include "cli/damagereport.h"
#include "cli/examinereport.h"
#include "cli/examinetext.h"
#include "cli/htmlpagebuilder.h"
#include "cli/infocontainer.h"
#include "cli/infojson.h"
#include "run/systemfileservices.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct InfoOptions {
    std::vector<std::string> files;
    bool frames = false;
    bool json = false;
    bool jsonLines = false;
    std::string report; // FILE.html: the page of the one FILE
};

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
    if (!r.error.empty()) {
        return; // told once, on stderr
    }
    std::fprintf(out, "%s\n", r.name.c_str());
    Line(out, "read as:", r.searched ? "searched for frames" : "raw DV, frame by frame");
    Line(out, "size:", std::to_string(r.size) + " bytes");
    if (r.system525) {
        Line(out, "system:",
             "525/60 DV, which Reeltune does not change: " + std::to_string(r.ntscFrames) +
                 " whole frames of 120000 bytes");
        return;
    }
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
    const auto started = std::chrono::steady_clock::now();
    BatchSummary summary;
    const bool json = o.json || o.jsonLines;
    InfoJson out(o.jsonLines);
    // With --frames and no JSON the frame rows are the CSV on stdout; the summaries then go
    // to stderr, so that the table stays a table.
    std::FILE* text = o.frames && !json ? stderr : stdout;
    if (o.frames && !json) {
        std::printf("file,frame,offset,timecode,aspect,display_mode,recording_date,"
                    "recording_time,frame_test%s\n",
                    DamageCsvHeader());
    }
    if (json) {
        out.Begin();
    }
    for (const std::string& name : o.files) {
        const std::string csvName = CsvField(name);
        FrameRowSink rows;
        DamageTally damage;
        dv::FrameDamage frameDamage;
        if (json) {
            out.BeginFile(name, o.frames);
            if (o.frames) {
                rows = [&](const FrameRow& row) { out.Row(row, frameDamage); };
            }
        } else if (o.frames) {
            rows = [&](const FrameRow& row) { WriteCsvRow(csvName, row, frameDamage); };
        }
        std::unique_ptr<HtmlPageBuilder> page;
        if (!o.report.empty()) {
            page = std::make_unique<HtmlPageBuilder>();
        }
        const FrameRowSink withDamage = [&](const FrameRow& row) {
            frameDamage = damage.Add(row.place, row.facts, row.bytes);
            if (page) {
                page->Add(row);
            }
            if (rows) {
                rows(row);
            }
        };
        FileReport report = ExamineFile(files, name, withDamage);
        const DamageSummary& damageSummary = damage.Finish();
        const ContainerReport container =
            report.error.empty() ? ReadFileContainer(files, name) : ContainerReport{};
        if (json) {
            out.EndFile(report, container, damageSummary);
        } else {
            WriteText(text, report);
            if (report.error.empty()) {
                WriteDamageText(text, damageSummary);
                WriteContainerText(text, container, report);
            }
        }
        if (page && report.error.empty()) {
            const std::string problem = page->Write(files, report, damageSummary, o.report);
            if (!problem.empty()) {
                std::fprintf(stderr, "reeltune-cli info: %s\n", problem.c_str());
                report.error = problem;
            }
        }
        if (report.error.empty()) {
            ++summary.completed;
            summary.frames += report.frames;
            summary.bytes += report.size;
        } else {
            ++summary.failed;
            std::fprintf(stderr, "reeltune-cli info: %s: %s\n", name.c_str(), report.error.c_str());
        }
        std::fflush(stdout);
    }
    summary.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const int exitCode = summary.failed == 0 ? ExitOk : ExitFailed;
    if (json) {
        out.End(summary, exitCode);
    }
    return exitCode;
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
    command
        ->add_flag("--json-lines", options->jsonLines,
                   "One JSON object per file on stdout, a line each, as each file is read")
        ->excludes("--json");
    command
        ->add_option("--report", options->report,
                     "A page of the one FILE to keep with the tape: its timeline, takes and "
                     "damaged spans")
        ->type_name("FILE.html")
        ->check(CLI::Validator(
            [](std::string& name) {
                constexpr std::string_view Html = ".html";
                const bool html =
                    name.size() > Html.size() &&
                    std::equal(Html.rbegin(), Html.rend(), name.rbegin(), [](char a, char b) {
                        return a == std::tolower(static_cast<unsigned char>(b));
                    });
                return html ? std::string() : name + " does not end in .html";
            },
            "", ""));
    command->callback([options, &exitCode] {
        if (!options->report.empty() && options->files.size() != 1) {
            std::fprintf(stderr, "reeltune-cli info: --report FILE.html reports on one FILE\n");
            exitCode = ExitUsage;
            return;
        }
        exitCode = RunInfo(*options);
    });
}
