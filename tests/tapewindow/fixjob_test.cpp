/*
 * Checks that the tape window's "Fix…" job matches reeltune-cli fix over a batch of captures. The
 * first test runs the same batch through RunFixJob and the command line, copying and in place, and
 * compares the output bytes. The second checks that refusals use the command line's own words and
 * that the batch goes on after one. The third stops the job at its first progress report and
 * checks that only the original captures remain.
 */
#include "run/systemfileservices.h"
#include "tapewindow/fixform.h"
#include "tapewindow/fixjob.h"
#include "tests/support/ffmpeg.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// "Fix…" over a batch: the bytes, the refusals and the stops of reeltune-cli fix.
namespace {

namespace fs = std::filesystem;
using namespace tapewindow;
using namespace testdv;

std::string Bytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs reeltune-cli fix and returns its exit code.
int CliFix(const std::string& arguments) {
    // std::system returns a wait status; shifting it right by 8 takes the exit code from it. The
    // -q flag and the redirect keep the run quiet.
    return std::system((Quoted(REELTUNE_CLI) + " fix -q " + arguments + " 2>/dev/null").c_str()) >>
           8;
}

// A recording date the muxer writes into the frames, for the recording moves to move.
const char* Recorded = "-metadata creation_time=2003-05-04T12:00:00Z";

// The captures of a batch, in `folder`: two PAL ones (raw and AVI) and a 525/60 one.
std::vector<std::string> Captures(const std::string& folder) {
    fs::create_directories(folder);
    const std::vector<std::string> names = {folder + "/a.dv", folder + "/b.avi",
                                            folder + "/ntsc.dv"};
    // Only a.dv carries a recording date, so a.dv is the only capture the recording shift can
    // move. The 525/60 capture is there to be refused.
    EXPECT_TRUE(EncodeDv(names[0], 12, DvSystem::Pal625, Recorded));
    EXPECT_TRUE(EncodeDv(names[1], 10));
    EXPECT_TRUE(EncodeDv(names[2], 4, DvSystem::Ntsc525));
    return names;
}

FixChoices Choices() {
    FixChoices choices;
    choices.timecode = "10:20:30:04";
    choices.aspect = AspectChoice::Wide16x9;
    choices.recording = RecordingChoice::Shift;
    choices.recordingText = "+3600";
    choices.followContainer = true;
    return choices;
}

const char* CliOptions = "--timecode 10:20:30:04 --aspect 16:9 --recording-shift +3600 "
                         "--follow-container ";

TEST(TapeWindowFix, ABatchWritesTheCommandLinesBytesAndRefusesWhatItRefuses) {
    TempDir dir;
    SystemFileServices files;
    // Each mode gets fresh captures in its own folders, so an in-place run never reaches the
    // inputs of the copy run.
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "copy");
        const std::string mode = inPlace ? "place" : "copy";
        const std::vector<std::string> window = Captures(dir.file(mode + "-window"));
        const std::vector<std::string> cli = Captures(dir.file(mode + "-cli"));
        FixChoices choices = Choices();
        choices.inPlace = inPlace;
        if (!inPlace) {
            fs::create_directories(dir.file("window-out"));
            fs::create_directories(dir.file("cli-out"));
            choices.folder = dir.file("window-out");
        }
        // The choices are validated first, as the window does, before any file is touched.
        ASSERT_TRUE(FixChoicesProblem(choices).Done());
        const std::vector<FixFileOutcome> outcomes =
            RunFixJob(FixRequestOf(choices), window, !inPlace, files, TapeContext{});
        CliFix(std::string(CliOptions) +
               (inPlace ? "--in-place " : "--output-dir " + Quoted(dir.file("cli-out")) + " ") +
               Quoted(cli[0]) + " " + Quoted(cli[1]) + " " + Quoted(cli[2]));

        ASSERT_EQ(outcomes.size(), 3U);
        for (int i = 0; i < 2; ++i) {
            const FixFileOutcome& o = outcomes[static_cast<std::size_t>(i)];
            EXPECT_EQ(o.fix.result, FixResult::Result::Completed) << o.fix.message;
            EXPECT_TRUE(o.job.Done());
            // In copy mode, the window's output file name is looked up in cli-out, so both sides
            // must name their outputs the same way.
            const std::string cliResult =
                inPlace ? cli[static_cast<std::size_t>(i)]
                        : dir.file("cli-out/" + fs::path(o.fix.output).filename().string());
            EXPECT_FALSE(Bytes(o.fix.output).empty());
            EXPECT_EQ(Bytes(o.fix.output), Bytes(cliResult)) << o.fix.output;
            // A copy is proven against its original; in place there is none left.
            EXPECT_EQ(o.verified, !inPlace);
            EXPECT_EQ(o.verify.proof.proven, !inPlace);
        }
        // The third file is refused, not failed, and its message must match the one the command
        // line prints.
        EXPECT_EQ(outcomes[2].job.failure, JobFailure::System525);
        EXPECT_EQ(outcomes[2].fix.message, "refused: 525/60 DV, which Reeltune does not change");
        EXPECT_FALSE(outcomes[2].verified);
    }
}

TEST(TapeWindowFix, RefusalsInTheCommandLinesWords) {
    TempDir dir;
    SystemFileServices files;
    const std::vector<std::string> inputs = Captures(dir.path());
    // Its output taken: refused as the command line refuses it, and the next file goes on.
    std::ofstream(dir.file("a_out.dv")) << "kept";
    const std::vector<FixFileOutcome> outcomes =
        RunFixJob(FixRequestOf(Choices()), {inputs[0], inputs[1]}, false, files, TapeContext{});
    EXPECT_EQ(outcomes[0].job.failure, JobFailure::Refused);
    EXPECT_EQ(outcomes[0].fix.message,
              "refused: " + dir.file("a_out.dv") +
                  " exists (--force replaces it, --skip-existing skips it)");
    // The refused file keeps its bytes, so nothing was replaced.
    EXPECT_EQ(Bytes(dir.file("a_out.dv")), "kept");
    EXPECT_EQ(outcomes[1].fix.result, FixResult::Result::Completed);

    // A move of the dates the tape cannot carry, and choices the command line cannot read.
    ASSERT_TRUE(EncodeDv(dir.file("c.dv"), 12, DvSystem::Pal625, Recorded));
    FixChoices far = Choices();
    far.recordingText = "-20000d00:00:00";
    // The far shift passes validation of the choices and is refused only per file, once the
    // recording date is known.
    ASSERT_TRUE(FixChoicesProblem(far).Done());
    const std::vector<FixFileOutcome> moved =
        RunFixJob(FixRequestOf(far), {dir.file("c.dv"), inputs[1]}, false, files, TapeContext{});
    EXPECT_EQ(moved[0].job.failure, JobFailure::Refused);
    EXPECT_EQ(moved[0].fix.message,
              "moving the recording dates by -20000d00:00:00 takes 2003-05-04 12:00:00 to "
              "1948-07-31 12:00:00, outside the years a tape carries (1975 to 2074); nothing was "
              "written");
    // The next file is planned all the same: its output, written above, is there.
    EXPECT_EQ(moved[1].fix.message, "refused: " + dir.file("b_out.avi") +
                                        " exists (--force replaces it, --skip-existing skips it)");
    // The refusal left no output file behind.
    EXPECT_FALSE(fs::exists(dir.file("c_out.dv")));
    FixChoices bad = Choices();
    // Hour 25 is outside the range the message names.
    bad.timecode = "25:00:00:00";
    EXPECT_EQ(FixChoicesProblem(bad).detail,
              "25:00:00:00 is not a timecode HH:MM:SS:FF from 00:00:00:00 to 23:59:59:24");
    bad = Choices();
    bad.recording = RecordingChoice::Set;
    bad.recordingText = "yesterday";
    EXPECT_EQ(FixChoicesProblem(bad).failure, JobFailure::Refused);
}

TEST(TapeWindowFix, StopLeavesOnlyFinishedResults) {
    TempDir dir;
    SystemFileServices files;
    const std::vector<std::string> inputs = Captures(dir.path());
    std::atomic<bool> stop{false};
    TapeContext context;
    context.stop = &stop;
    // Setting stop from the first progress callback stops the first file partway through, and the
    // second file is then never started.
    context.progress = [&](const TapeProgress&) { stop = true; }; // at the first step
    const std::vector<FixFileOutcome> outcomes =
        RunFixJob(FixRequestOf(Choices()), {inputs[0], inputs[1]}, true, files, context);
    EXPECT_EQ(outcomes[0].job.failure, JobFailure::Stopped);
    EXPECT_EQ(outcomes[1].fix.message, "not started: stopped");
    // Any partial or temporary output left by the stopped file would show up here as an extra
    // name.
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "a.dv" || name == "b.avi" || name == "ntsc.dv") << name;
    }
}

} // namespace
