/*
 * Sets up the fix subcommand on a CLI11 app. Each option writes straight into one shared
 * FixOptions, except the aspect, which is checked as text and mapped to an enum only after
 * parsing. CLI11 refuses the excluded pairs of options before the callback runs. The callback then
 * refuses --output with several files and stores RunFix's result in the caller's exit code.
 */
#include "cli/commands.h"
#include "cli/fixoptions.h"
#include "cli/fixrun.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace {

// A CLI11 validator passes on an empty string and fails with the text it returns; the empty
// description keeps it out of the option's help.
const CLI::Validator StrictTimecode(
    [](std::string& text) {
        return IsStrictTimecode(text)
                   ? std::string()
                   : text + " is not HH:MM:SS:FF (a digit in each of the eight places)";
    },
    "", "timecode");

// keep, 4:3 or 16:9, named in the option's own help instead of a second time by the check.
const CLI::Validator AspectNames(
    [](std::string& text) {
        return text == "keep" || text == "4:3" || text == "16:9"
                   ? std::string()
                   : text + " is not keep, 4:3 or 16:9";
    },
    "", "aspect");

// Only called on text AspectNames accepted, so anything but 4:3 or 16:9 is keep.
AspectChoice AspectOf(const std::string& text) {
    return text == "4:3"    ? AspectChoice::Normal4x3
           : text == "16:9" ? AspectChoice::Wide16x9
                            : AspectChoice::Unchanged;
}

} // namespace

void AddFixCommand(CLI::App& app, int& exitCode) {
    // Held by shared_ptr and captured by the callback, so the fields the options are bound to live
    // as long as the app keeps the callback, past the end of this function.
    auto options = std::make_shared<FixOptions>();
    // The aspect is parsed as text and turned into an AspectChoice in the callback.
    auto aspect = std::make_shared<std::string>("keep");
    CLI::App* fix = app.add_subcommand(
        "fix", "Rewrite the timecode and the 4:3/16:9 flag of each FILE, or salvage its frames "
               "(--restore), losslessly, one file after another");
    CLI::Option* timecode =
        fix->add_option("--timecode", options->timecode,
                        "Rewrite every frame's timecode to count up from this one")
            ->type_name("HH:MM:SS:FF")
            ->check(StrictTimecode);
    fix->add_option("--aspect", *aspect, "Leave the 4:3/16:9 flag of each frame alone, or set it")
        ->type_name("keep|4:3|16:9")
        ->check(AspectNames);
    CLI::Option* inPlace =
        fix->add_flag("--in-place", options->inPlace, "Change FILE itself; there is no undo");
    CLI::Option* restore =
        fix->add_flag("--restore", options->restore,
                      "Write every whole DV frame found in FILE into a new raw DV file");
    CLI::Option* output = fix->add_option("-o,--output", options->output,
                                          "The output's name (one FILE only); default: FILE's "
                                          "name with _out added, beside it (_out.dv in restore)")
                              ->type_name("FILE");
    CLI::Option* outputDir =
        fix->add_option("--output-dir", options->outputDir,
                        "Put the outputs, under their default names, in this folder")
            ->type_name("DIR")
            ->check(CLI::Validator(CLI::ExistingDirectory).description(""));
    fix->add_flag("--force", options->force, "Replace an existing output (never the input)");
    CLI::Option* follow = fix->add_flag(
        "--follow-container", options->followContainer,
        "After the frames, also set the AVI or MOV container's own copies of the aspect and "
        "the start timecode, where the file has them (vprp, ISMP, pasp, tapt, tmcd)");
    // With needs, CLI11 refuses --ffmpeg-timecode given without --timecode.
    fix->add_flag("--ffmpeg-timecode", options->ffmpegTimecode,
                  "Also write the timecode into SSYB 0 of every subcode block, where ffmpeg "
                  "and the programs built on it read it")
        ->needs(timecode);
    fix->add_flag("--json", options->json, "Print a JSON report of every file on stdout");
    CLI::Option* progress = fix->add_flag(
        "--progress", options->progressLines,
        "Print progress as key=value lines on stderr, for a program that runs this one");
    CLI::Option* quiet = fix->add_flag("-q,--quiet", options->quiet, "Print only failures");
    fix->add_option("FILE", options->inputs, "The input files: raw DV (.dv, .dif), DV AVI, MOV...")
        ->required()
        ->type_name("FILE...");
    // Each excludes makes CLI11 refuse the two options together as bad usage, before any file is
    // opened.
    inPlace->excludes(restore);
    follow->excludes(restore);
    inPlace->excludes(output);
    inPlace->excludes(outputDir);
    output->excludes(outputDir);
    quiet->excludes(progress);
    fix->footer("Exit status: 0 every file completed, 1 at least one failed or was refused, "
                "2 bad usage (nothing was opened), 130 stopped by Ctrl+C or SIGTERM.");

    // exitCode is captured by reference, so the caller's int must outlive the parse that runs this
    // callback.
    fix->callback([options, aspect, output, &exitCode] {
        // Checked here, after parsing, because it depends on how many FILE values came. CLI11
        // reports the ValidationError like any other usage error, and RunFix is not reached.
        if (!options->output.empty() && options->inputs.size() > 1) {
            throw CLI::ValidationError(output->get_name(),
                                       "names the output of one FILE; --output-dir takes several");
        }
        options->aspect = AspectOf(*aspect);
        exitCode = RunFix(*options);
    });
}
