/*
 * Registers split and maps its options onto SplitOptions. The --at list is kept as text in its own
 * shared string and checked with ParseReasons during parsing. The callback parses that text again
 * into options->at, then calls RunSplit.
 */
#include "cli/commands.h"
#include "cli/optioncheck.h"
#include "cli/split/run.h"

#include <CLI/CLI.hpp>

#include <memory>

void AddSplitCommand(CLI::App& app, int& exitCode) {
    auto options = std::make_shared<SplitOptions>();
    // The default names all five reasons. The callback parses it like a given list, so the default
    // and a given list are treated alike.
    auto at = std::make_shared<std::string>("rec-start,recording,timecode,aspect,audio");
    CLI::App* split = app.add_subcommand(
        "split", "Cut each FILE into one raw DV file per take, losslessly: every whole frame "
                 "once, byte for byte, in order");
    split
        ->add_option("--at", *at,
                     "Where a part starts, a comma-separated list of: rec-start (the "
                     "record-start mark), recording (the recording date and time jump), "
                     "timecode (it starts counting from a new value), aspect (4:3/16:9 "
                     "changes), audio (sample rate, quantisation or channels change)")
        ->type_name("LIST")
        ->check(CLI::Validator(
            [](std::string& text) {
                unsigned reasons = 0;
                std::string bad;
                // The value is accepted only when every item parses and at least one reason is
                // set, so a list naming none is refused as well.
                return ParseReasons(text, reasons, bad) && reasons != 0
                           ? std::string()
                           : "'" + bad +
                                 "' is not rec-start, recording, timecode, aspect "
                                 "or audio";
            },
            "", "list"));
    split
        ->add_option("--gap", options->gapSeconds,
                     "A recording date and time more than this many seconds on from the frame "
                     "before starts a part (any step back does)")
        ->type_name("SECONDS")
        ->check(WholeNumberFrom(0));
    split
        ->add_option("--min-frames", options->minFrames,
                     "A part shorter than this goes on the end of the one before")
        ->type_name("N")
        ->check(WholeNumberFrom(1));
    split
        ->add_option("--name", options->pattern,
                     "The parts' names: {name} the input's name without extension, {n} the "
                     "part's number (001...), {recdate} {rectime} its first recording date "
                     "and time (2003-05-04, 123456, or unknown), {tc} its first timecode "
                     "(HHMMSSFF); default " +
                         std::string(DefaultPartTemplate))
        ->type_name("TEMPLATE");
    split
        ->add_option("--output-dir", options->outputDir,
                     "Put the parts in this folder; default: beside the input")
        ->type_name("DIR")
        ->check(ExistingFolder());
    split->add_flag("--force", options->force, "Replace existing parts (never the input)");
    split->add_flag("-n,--dry-run", options->dryRun,
                    "Print the parts (a table on stdout) and write nothing");
    CLI::Option* json =
        split->add_flag("--json", options->json, "Print a JSON report of every file on stdout");
    CLI::Option* lines = split->add_flag("--json-lines", options->jsonLines,
                                         "Print each file's JSON report as one line as it ends");
    CLI::Option* progress = split->add_flag(
        "--progress", options->progressLines,
        "Print progress as key=value lines on stderr, for a program that runs this one");
    split->add_flag("-q,--quiet", options->quiet, "Print only failures")->excludes(progress);
    split->add_option("FILE", options->inputs, "The captures: raw DV (.dv, .dif), DV AVI, MOV...")
        ->required()
        ->type_name("FILE...");
    // Set once both flags exist, so --json and --json-lines cannot be given together.
    json->excludes(lines);
    split->callback([options, at, &exitCode] {
        std::string bad;
        // The result and `bad` are not used here: the validator has already accepted a given list,
        // and the default is one of known reasons.
        ParseReasons(*at, options->at, bad);
        exitCode = RunSplit(*options);
    });
}
