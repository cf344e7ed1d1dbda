/*
 * Registers the info subcommand and runs it over each named file in turn. Examine reads the file
 * and hands every frame row to a sink picked from the flags: a JSON row, a CSV row on stdout, or
 * none at all when --frames is absent. After each file its summary is written, as JSON through one
 * InfoJson or as text. Completed files add their frames and bytes to a batch summary, and a failed
 * file is counted and named on stderr. The exit code is ExitOk only when no file failed.
 */
#include "cli/commands.h"
#include "cli/streamsink.h"
#include "run/systemfileservices.h"
#include "tape/examine/examinefile.h"
#include "tape/report/infojson.h"
#include "tape/report/infotext.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Filled by CLI11 in AddInfoCommand, where --json-lines excludes --json, so at most one of the two
// is set.
struct InfoOptions {
    std::vector<std::string> files;
    bool frames = false;
    bool json = false;
    bool jsonLines = false;
};

// --- Frame rows, written as they come ------------------------------------------------------

// --- The command ---------------------------------------------------------------------------

int RunInfo(const InfoOptions& o) {
    SystemFileServices files;
    // Measured on the steady clock for the batch summary's seconds, so a change of the wall clock
    // during a long batch cannot skew it.
    const auto started = std::chrono::steady_clock::now();
    BatchSummary summary;
    // Either JSON flag sends every file through jsonOut; o.jsonLines only decides its layout.
    const bool json = o.json || o.jsonLines;
    StreamSink out(stdout);
    InfoJson jsonOut(out, o.jsonLines);
    // With --frames and no JSON the frame rows are the CSV on stdout; the summaries then go
    // to stderr, so that the table stays a table.
    StreamSink errors(stderr);
    ReportSink& text = o.frames && !json ? static_cast<ReportSink&>(errors) : out;
    if (o.frames && !json) {
        // Written once, before the first file, so the rows of every file form one CSV table.
        out.Write(InfoCsvHeader());
    }
    if (json) {
        jsonOut.Begin();
    }
    const TapeContext context;
    for (const std::string& name : o.files) {
        // Quoted once per file rather than once per row, since every row of the file repeats the
        // name.
        const std::string csvName = CsvField(name);
        // Left empty when --frames is not given, so no rows are sent anywhere.
        FrameRowSink rows;
        if (json) {
            jsonOut.BeginFile(name, o.frames);
            if (o.frames) {
                // Both lambdas capture by reference and are used only during the Examine call
                // below, while jsonOut, out and csvName are still alive.
                rows = [&](const FrameRow& row) { jsonOut.Row(row, row.damage); };
            }
        } else if (o.frames) {
            rows = [&](const FrameRow& row) { WriteInfoCsvRow(out, csvName, row); };
        }
        const ExamineOutcome examined = Examine({name}, files, context, rows);
        const FileReport& report = examined.report;
        if (json) {
            jsonOut.EndFile(examined);
        } else {
            WriteInfoText(text, examined);
            // Flushed per file, so each file's text appears as soon as that file is read.
            text.Flush();
        }
        // Only a completed file adds its frames and bytes; a failed one adds to the failed count
        // alone.
        if (examined.result == TapeResult::Completed) {
            ++summary.completed;
            summary.frames += report.frames;
            summary.bytes += report.size;
        } else {
            ++summary.failed;
            std::fprintf(stderr, "reeltune-cli info: %s: %s\n", name.c_str(), report.error.c_str());
        }
        // Flushed after each file, so a reader of --json-lines or of the CSV gets each file's
        // output as it ends, not when the batch ends.
        std::fflush(stdout);
    }
    summary.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // A single failure decides the code: with three files and one failing, the result is
    // ExitFailed.
    const int exitCode = summary.failed == 0 ? ExitOk : ExitFailed;
    if (json) {
        jsonOut.End(summary, exitCode);
    }
    return exitCode;
}

} // namespace

void AddInfoCommand(CLI::App& app, int& exitCode) {
    // Shared, because the callback runs after this function returns and must fill and read the
    // same struct that the options write into.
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
    // exitCode is the caller's variable, captured by reference; it must still exist when parsing
    // runs this callback.
    command->callback([options, &exitCode] { exitCode = RunInfo(*options); });
}
