/*
 * Registers the verify subcommand, which has the tape library's VerifyFile compare ORIGINAL with
 * RESULT and reports the proof on stdout, as text or JSON. Any error also goes to stderr. The
 * options live in a shared_ptr captured by the callback, so they outlive AddVerifyCommand until
 * CLI11 parses and runs the command. The callback stores the exit code through the caller's
 * reference.
 */
#include "cli/commands.h"
#include "cli/streamsink.h"
#include "run/stopsignals.h"
#include "run/systemfileservices.h"
#include "tape/report/verifyreport.h"
#include "tape/verify/verifyfile.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

struct VerifyOptions {
    std::string original;
    std::string result;
    bool json = false;
    bool jsonLines = false;
};

int RunVerify(const VerifyOptions& o) {
    SystemFileServices files;
    const auto started = std::chrono::steady_clock::now();
    TapeContext context;
    // Lets VerifyFile poll for a stop request while it works.
    context.stopRequested = StopRequested;
    const VerifyRequest request{o.original, o.result};
    const VerifyOutcome verified = VerifyFile(request, files, context);
    const Proof& proof = verified.proof;
    // Anything short of a proof, an error included, exits as failed.
    const int exitCode = proof.proven ? ExitOk : ExitFailed;
    StreamSink out(stdout); // a reader gone stops it with 141, as every command
    if (o.json || o.jsonLines) {
        // A summary of exactly one file, counted as completed or failed.
        BatchSummary summary;
        (proof.proven ? summary.completed : summary.failed) = 1;
        summary.frames = proof.frames;
        summary.bytes = proof.bytes;
        summary.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        WriteVerifyJson(out, request, proof, summary, exitCode, o.jsonLines);
    } else {
        WriteVerifyText(out, proof);
        // The text is flushed before any error line goes to stderr.
        out.Flush();
    }
    if (!proof.error.empty()) {
        std::fprintf(stderr, "reeltune-cli verify: %s\n", proof.error.c_str());
    }
    return exitCode;
}

} // namespace

void AddVerifyCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<VerifyOptions>();
    CLI::App* command = app.add_subcommand(
        "verify", "Proves that RESULT is ORIGINAL with nothing changed but what a fix writes: "
                  "counting timecode packs in the subcode, one display mode in VAUX, the "
                  "container's copies of them (a copy, in-place or restore result); otherwise "
                  "names the first difference");
    command->add_option("ORIGINAL", options->original, "The file as it was before the fix")
        ->required();
    command->add_option("RESULT", options->result, "What the fix made of it")->required();
    command->add_flag("--json", options->json, "One JSON document on stdout");
    // The two JSON forms cannot be chosen together.
    command
        ->add_flag("--json-lines", options->jsonLines,
                   "The file's JSON object alone, on one line of stdout")
        ->excludes("--json");
    command->callback([options, &exitCode] { exitCode = RunVerify(*options); });
}
