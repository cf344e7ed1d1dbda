// What fix does around the run: an existing output, the input named as the output, frames
// that fail the frame test, the JSON report, progress and quiet output.

#include "tests/cli/cliinputs.h"
#include "tests/support/dvbuilder.h"
#include "tests/support/paths.h"
#ifndef _WIN32
#include "tests/support/schemacheck.h"
#endif

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

namespace {

using FixTest = CliTest;

// Three bytes that a refused run must leave in clip_out.dv unchanged.
const Bytes OldOutput = {'o', 'l', 'd'};

TEST_F(FixTest, AnExistingOutputIsRefusedUnlessForced) {
    Write("clip.dv", Clip("dv"));
    Write("clip.avi", Clip("avi"));
    Write("clip_out.dv", OldOutput);
    // Only clip.dv's output already exists, so clip.dv fails while clip.avi still runs, and the
    // exit code is 1.
    const CliRun refused = Cli({"fix", "--timecode", "10:00:00:00", "clip.dv", "clip.avi"});
    EXPECT_EQ(refused.exitCode, 1);
    const std::vector<std::string> lines = refused.errLines();
    ASSERT_EQ(lines.size(), 3u) << refused.err; // the two files and the summary
    EXPECT_EQ(lines[0], "clip.dv -> clip_out.dv: 0 frames, failed: refused: clip_out.dv exists "
                        "(--force replaces it, --skip-existing skips it)");
    EXPECT_TRUE(Read("clip_out.dv") == OldOutput);
    EXPECT_TRUE(Exists("clip_out.avi")) << "the refusal stopped the next file";

    // A forced run must replace the old bytes with exactly what a fresh output gets from the same
    // options, shown by comparing it with fresh.dv.
    const CliRun forced = Cli({"fix", "--force", "--timecode", "10:00:00:00", "clip.dv"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    ASSERT_EQ(Cli({"fix", "--timecode", "10:00:00:00", "-o", "fresh.dv", "clip.dv"}).exitCode, 0);
    EXPECT_TRUE(Read("clip_out.dv") == Read("fresh.dv"));
}

// However it is spelt, and even with --force, the output is never the input: creating it would
// erase the input before it is read.
TEST_F(FixTest, TheInputIsNeverItsOwnOutput) {
    Write("clip.dv", Clip("dv"));
    std::filesystem::create_directory(PathOf(Path("sub")));
    // The same file spelt literally and through ./sub/../, the second also with --restore.
    std::vector<std::vector<std::string>> commands = {
        {"fix", "--force", "-o", "clip.dv", "clip.dv"},
        {"fix", "--force", "--restore", "-o", "./sub/../clip.dv", "clip.dv"},
    };
    std::error_code linked;
    // A hard link makes sub/clip_out.dv, the default name under --output-dir sub, the same file as
    // clip.dv under another name; where the filesystem refuses the link, that case is left out.
    std::filesystem::create_hard_link(PathOf(Path("clip.dv")), PathOf(Path("sub/clip_out.dv")),
                                      linked);
    if (!linked) {
        commands.push_back({"fix", "--force", "--output-dir", "sub", "clip.dv"});
    }
    for (const std::vector<std::string>& command : commands) {
        // The second-to-last argument is the -o target or the --output-dir folder.
        SCOPED_TRACE(command[command.size() - 2]);
        const CliRun run = Cli(command);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("0 frames, failed: refused: the output "), std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(" is the input"), std::string::npos) << run.err;
        EXPECT_TRUE(Read("clip.dv") == Clip("dv"));
    }
}

TEST_F(FixTest, BadFramesAreListedAndTheReportHasEveryFile) {
    const Bytes& clip = Clip("dv");
    // Three frames; the expected lines show FrameBytes is 144000, so frame n starts at n * 144000.
    Bytes frames(clip.begin(), clip.begin() + 3 * FrameBytes);
    // XOR with 0x01 changes that block's number by one.
    frames[FrameBytes + testdv::BlockOffset(4, 60) + 2] ^= 0x01; // frame 1: one video DBN wrong
    // Frame 2 becomes all zero bytes.
    std::fill(frames.begin() + 2 * FrameBytes, frames.end(), 0); // frame 2: dropout
    Write("bad.dv", frames);
    // no.dv does not exist, which supplies a failed file beside the completed one.
    const CliRun run = Cli({"fix", "--json", "--bad-frames", "patch", "--timecode", "10:00:00:00",
                            "--aspect", "16:9", "bad.dv", "no.dv"});
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::string> lines = run.errLines();
    // The summary is compared with itself here because it ends with a time; its prefix is checked
    // next.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "bad.dv: frame 1 at byte 144000 fails the frame test",
                         "bad.dv: frame 2 at byte 288000 fails the frame test",
                         "bad.dv -> bad_out.dv: 3 frames (2 fail the frame test), completed",
                         "no.dv -> no_out.dv: 0 frames, failed: no such file",
                         lines.back(),
                     }));
    // 3 frames * 144000 = 432000 bytes, over both files.
    EXPECT_EQ(lines.back().rfind("2 files: 1 completed, 1 failed, 0 skipped, 0 cancelled; 3 "
                                 "frames, 432000 bytes in ",
                                 0),
              0u);
    // With patch, the failing frames are still written, so the output has all three frames.
    EXPECT_EQ(Read("bad_out.dv").size(), frames.size()) << "bad frames are written all the same";

#ifndef _WIN32
    // The schema check is built only outside Windows; an empty string means no violations.
    EXPECT_EQ(testdv::SchemaViolations(run.out), "");
#endif
    const nlohmann::json report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report["command"], "fix");
    EXPECT_EQ(report["exit_code"], 1);
    ASSERT_EQ(report["files"].size(), 2u);
    const nlohmann::json& fixed = report["files"][0];
    EXPECT_EQ(fixed["input"], "bad.dv");
    EXPECT_EQ(fixed["output"], "bad_out.dv");
    EXPECT_EQ(fixed["mode"], "copy");
    EXPECT_EQ(fixed["options"]["timecode"], "10:00:00:00");
    EXPECT_EQ(fixed["options"]["aspect"], "16:9");
    EXPECT_EQ(fixed["frames"], 3);
    EXPECT_EQ(fixed["frame_test_failures"], nlohmann::json::parse(R"([{"frame":1,"offset":144000},
                                                              {"frame":2,"offset":288000}])"));
    EXPECT_EQ(fixed["bytes"], 3 * FrameBytes);
    // Only checked to be non-negative, since the time varies between runs.
    EXPECT_GE(fixed["seconds"].get<double>(), 0);
    EXPECT_EQ(fixed["result"], "completed");
    // A completed file has a null message; a failed one carries the text its stderr line ends
    // with.
    EXPECT_TRUE(fixed["message"].is_null());
    const nlohmann::json& missing = report["files"][1];
    EXPECT_EQ(missing["result"], "failed");
    EXPECT_EQ(missing["message"], "no such file");
    EXPECT_EQ(missing["frames"], 0);
}

TEST_F(FixTest, ProgressLinesOnlyWhenAskedAndQuietShowsOnlyFailures) {
    Write("clip.dv", Clip("dv"));
    const CliRun plain = Cli({"fix", "--timecode", "10:00:00:00", "clip.dv"});
    // A carriage return of its own (not Windows' line end) would start a redrawn line.
    const std::size_t redraw = plain.err.find('\r');
    // Only the first carriage return is checked, and it is allowed only as part of "\r\n".
    EXPECT_TRUE(redraw == std::string::npos || plain.err.substr(redraw, 2) == "\r\n")
        << "redrawn on a stderr that is no terminal";
    // Without --progress the output is the file's result line alone.
    EXPECT_EQ(plain.errLines().size(), 1u) << plain.err;

    // --force is needed because the plain run above left clip_out.dv.
    const CliRun progress =
        Cli({"fix", "--force", "--timecode", "10:00:00:00", "--progress", "clip.dv"});
    const std::vector<std::string> lines = progress.errLines();
    // At least one progress line, the end line and the result line.
    ASSERT_GE(lines.size(), 3u) << progress.err;
    EXPECT_EQ(lines.front().rfind("progress file=1/1 percent=", 0), 0u) << lines.front();
    EXPECT_EQ(lines[lines.size() - 2], "progress=end file=1/1 input=clip.dv");
    const std::string& last = lines[lines.size() - 3];
    // The last progress line reports 25 frames * 144000 = 3600000 bytes, equal to the size, at 100
    // percent.
    EXPECT_NE(last.find(" percent=100 frames=25 bytes=3600000 size=3600000 "), std::string::npos)
        << last;
    EXPECT_NE(last.find(" input=clip.dv"), std::string::npos) << last;

    // With -q, clip.dv's completed line and the summary are dropped; only no.dv's failure is left.
    const CliRun quiet =
        Cli({"fix", "-q", "--force", "--timecode", "10:00:00:00", "clip.dv", "no.dv"});
    EXPECT_EQ(quiet.errLines(),
              std::vector<std::string>{"no.dv -> no_out.dv: 0 frames, failed: no such file"});
}

// Folders in any script, and a name that begins with '/' taken as a file (on Windows a path
// from the drive's root), never as an option.
TEST_F(FixTest, FoldersInAnyScriptAndNamesBeginningWithSlash) {
    Write("clip.dv", Clip("dv"));
    std::filesystem::create_directory(PathOf(Path("выход")));
    // On Windows the drive letter is stripped and backslashes become slashes, e.g. "C:\t\clip.dv"
    // becomes "/t/clip.dv", a path from the drive's root.
    std::string slashed = Path("clip.dv");
    if (slashed.size() > 1 && slashed[1] == ':') {
        slashed.erase(0, 2);
    }
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    // Stops here if the path does not begin with '/', since the rest would not test a slashed
    // name.
    ASSERT_EQ(slashed.front(), '/');
    const CliRun run = Cli({"fix", "--timecode", "10:00:00:00", "--output-dir", "выход", slashed});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Exists("выход/clip_out.dv")) << run.err;
}

} // namespace
