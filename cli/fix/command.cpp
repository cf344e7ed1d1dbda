/*
 * Sets up the fix subcommand on a CLI11 app. Most options bind straight into one shared
 * FixOptions. The aspect, the bad-frames choice and the two recording-date options are instead
 * taken as text, checked by their validators during parsing, and converted into the options in the
 * callback. The callback runs once parsing and the option checks succeed. It builds the batch from
 * the sources through ExpandInputs, refuses a run with no input or an --output for several files,
 * fills in the converted values and stores RunFix's result in the caller's exit code.
 */
#include "cli/commands.h"
#include "cli/fix/options.h"
#include "cli/fix/run.h"
#include "cli/optioncheck.h"
#include "engine/recordingtext.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace {

// An empty string accepts the text and any other string is CLI11's message; the empty description
// keeps the check out of the help.
const CLI::Validator StrictTimecode(
    [](std::string& text) {
        return IsStrictTimecode(text) ? std::string()
                                      : text + " is not a timecode HH:MM:SS:FF from 00:00:00:00 "
                                               "to 23:59:59:24";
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

// Only these three names pass, so BadFramesOf never meets any other text.
const CLI::Validator BadFramesNames(
    [](std::string& text) {
        return text == "stop" || text == "patch" || text == "copy"
                   ? std::string()
                   : text + " is not stop, patch or copy";
    },
    "", "bad-frames");

// The text is parsed here only to accept or refuse it; the callback parses it again to keep the
// value.
const CLI::Validator RecordingDateText(
    [](std::string& text) {
        return dv::ParseRecordingDate(text)
                   ? std::string()
                   : text + " is not a date and time YYYY-MM-DDTHH:MM:SS from 1975 to 2074";
    },
    "", "recording-date");

const CLI::Validator RecordingShiftText(
    [](std::string& text) {
        return dv::ParseRecordingShift(text) ? std::string()
                                             : text + " is not an offset [+|-]SECONDS or "
                                                      "[+|-][DAYSd]HH:MM:SS within 100 years";
    },
    "", "recording-shift");

// Validated text, so everything but patch and copy is stop, the default.
BadFrames BadFramesOf(const std::string& text) {
    return text == "patch" ? BadFrames::Patch : text == "copy" ? BadFrames::Copy : BadFrames::Stop;
}

AspectChoice AspectOf(const std::string& text) {
    return text == "4:3"    ? AspectChoice::Normal4x3
           : text == "16:9" ? AspectChoice::Wide16x9
                            : AspectChoice::Unchanged;
}

} // namespace

void AddFixCommand(CLI::App& app, int& exitCode) {
    // Held by shared_ptr and captured by the callback, so the fields bound below outlive this
    // function. The date and shift strings stay empty when their option is not given.
    auto options = std::make_shared<FixOptions>();
    auto aspect = std::make_shared<std::string>("keep");
    auto badFrames = std::make_shared<std::string>("stop");
    auto recordingDate = std::make_shared<std::string>();
    auto recordingShift = std::make_shared<std::string>();
    CLI::App* fix = app.add_subcommand("fix", "Rewrite the timecode, the 4:3/16:9 flag and the "
                                              "recording date of each FILE, or salvage its frames "
                                              "(--restore), losslessly, one file after another");
    CLI::Option* timecode =
        fix->add_option("--timecode", options->timecode,
                        "Rewrite every frame's timecode to count up from this one "
                        "(00:00:00:00 to 23:59:59:24)")
            ->type_name("HH:MM:SS:FF")
            ->check(StrictTimecode);
    fix->add_option("--aspect", *aspect, "Leave the 4:3/16:9 flag of each frame alone, or set it")
        ->type_name("keep|4:3|16:9")
        ->check(AspectNames);
    CLI::Option* setDate =
        fix->add_option("--recording-date", *recordingDate,
                        "Give the first frame that carries a recording date this date and time, "
                        "and move every other frame's by the same offset")
            ->type_name("YYYY-MM-DDTHH:MM:SS")
            ->check(RecordingDateText);
    CLI::Option* shiftDate =
        fix->add_option("--recording-shift", *recordingShift,
                        "Move every frame's recording date and time by this offset "
                        "(-1d02:00:00, +3600; write --recording-shift=-... for a negative one)")
            ->type_name("[+|-]SECONDS|[+|-][DAYSd]HH:MM:SS")
            ->check(RecordingShiftText);
    // CLI11 refuses --recording-date and --recording-shift together as a usage error.
    setDate->excludes(shiftDate);
    fix->add_option("--bad-frames", *badFrames,
                    "A frame of a raw file that fails the frame test: stop the file before it "
                    "(default), patch it as the window does, or copy it unchanged")
        ->type_name("stop|patch|copy")
        ->check(BadFramesNames);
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
            ->check(ExistingFolder());
    CLI::Option* force = fix->add_flag(
        "--force", options->force,
        "Replace an output that exists, once the new one is complete (never an input)");
    CLI::Option* skip = fix->add_flag(
        "--skip-existing", options->skipExisting,
        "Skip a FILE whose output exists, as done: a stopped batch run again finishes it");
    fix->add_flag("--dry-run", options->dryRun,
                  "Tell each FILE's mode, output and refusal; open nothing for writing");
    CLI::Option* follow = fix->add_flag(
        "--follow-container", options->followContainer,
        "After the frames, also set the AVI or MOV container's own copies of the aspect and "
        "the start timecode, where the file has them (vprp, ISMP, pasp, tapt, tmcd), and with "
        "a recording date its creation date (IDIT, mvhd, tkhd)");
    // With needs, --ffmpeg-timecode without --timecode is a usage error.
    fix->add_flag("--ffmpeg-timecode", options->ffmpegTimecode,
                  "Also write the timecode into SSYB 0 of every subcode block, where ffmpeg "
                  "and the programs built on it read it")
        ->needs(timecode);
    fix->add_option("--files-from", options->sources.filesFrom,
                    "Also fix the files named in LIST, one a line (- reads stdin)")
        ->type_name("LIST");
    fix->add_flag("-0,--null", options->sources.nulSeparated,
                  "The names of --files-from end with NUL, as find -print0 writes them");
    fix->add_flag("-r,--recursive", options->sources.recursive,
                  "A folder stands for its .dv, .dif, .avi and .mov files, in sorted order "
                  "(hidden and .part files left out)");
    CLI::Option* json =
        fix->add_flag("--json", options->json, "Print a JSON report of every file on stdout");
    CLI::Option* jsonLines =
        fix->add_flag("--json-lines", options->jsonLines,
                      "Print one JSON object a line on stdout as each file ends");
    CLI::Option* progress = fix->add_flag(
        "--progress", options->progressLines,
        "Print progress as key=value lines on stderr, for a program that runs this one");
    CLI::Option* quiet =
        fix->add_flag("-q,--quiet", options->quiet, "Print only failures and warnings");
    // Not required, since the names may come from --files-from alone; the callback refuses a run
    // with neither.
    fix->add_option("FILE", options->sources.names,
                    "The input files: raw DV (.dv, .dif), DV AVI, MOV...")
        ->type_name("FILE...");
    // Each excludes makes CLI11 refuse the pair before the callback runs, so nothing is opened.
    inPlace->excludes(restore);
    follow->excludes(restore);
    inPlace->excludes(output);
    inPlace->excludes(outputDir);
    output->excludes(outputDir);
    quiet->excludes(progress);
    json->excludes(jsonLines);
    force->excludes(skip);
    fix->footer("Files run one after another; one that fails does not stop the rest. A result "
                "is written under a .part name and takes its own only once complete.");

    // exitCode is captured by reference, so the caller's int must outlive the parse.
    fix->callback([options, aspect, badFrames, recordingDate, recordingShift, output, &exitCode] {
        std::string usageError;
        // The FILE names, the --files-from list and the -0 and -r flags go to ExpandInputs, which
        // fills the batch. Its failure becomes a usage error with its own message.
        if (!ExpandInputs(options->sources, options->batch, usageError)) {
            throw CLI::ValidationError(usageError);
        }
        // When --files-from is given, an empty batch is not refused here.
        if (options->batch.empty() && options->sources.filesFrom.empty()) {
            throw CLI::ValidationError("FILE", "no FILE given (or --files-from LIST)");
        }
        // Counted on the expanded batch, so a single FILE that stands for several still refuses
        // --output.
        if (!options->output.empty() && options->batch.size() > 1) {
            throw CLI::ValidationError(output->get_name(),
                                       "names the output of one FILE; --output-dir takes several");
        }
        // Both texts passed their validators, so these maps never meet an unknown name.
        options->aspect = AspectOf(*aspect);
        options->badFrames = BadFramesOf(*badFrames);
        // Parsed only when given, so an absent option leaves the FixOptions default untouched.
        if (!recordingDate->empty()) {
            options->recordingDate = dv::ParseRecordingDate(*recordingDate);
        }
        if (!recordingShift->empty()) {
            options->recordingShift = dv::ParseRecordingShift(*recordingShift);
        }
        // The exit code is whatever RunFix returns for the whole batch.
        exitCode = RunFix(*options);
    });
}
