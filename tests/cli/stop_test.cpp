// Ctrl+C or SIGTERM in the middle of a file stops it as the window's Cancel does, nothing of
// the new output left, and the files after it are not started; the exit code names the signal.

#include "tests/cli/cliinputs.h"
#include "tests/support/paths.h"

#include <csignal>
#include <filesystem>
#include <utility>

namespace {

// Long enough that a run is still in its first file when the signal comes: the clip, then a
// hole the frame search reads as zeros, which takes no room on disk.
constexpr std::uintmax_t LongInput = std::uintmax_t{8} << 30;

using StopTest = CliTest;

TEST_F(StopTest, SignalInMidFileDeletesTheOutputAndSkipsTheRest) {
    for (const auto& [signal, exitCode] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
        SCOPED_TRACE(signal);
        Write("long.dv", Clip("dv"));
        std::filesystem::resize_file(PathOf(Path("long.dv")), LongInput);
        Write("clip.dv", Clip("dv"));
        RunningCli cli({"fix", "--restore", "--progress", "long.dv", "clip.dv"}, dir.path());
        std::string line;
        ASSERT_TRUE(cli.ReadLine(line));
        ASSERT_EQ(line.rfind("progress file=1/2 ", 0), 0u) << line;
        cli.Signal(signal);
        const CliRun run = cli.Wait();
        EXPECT_EQ(run.exitCode, exitCode) << run.err;
        EXPECT_NE(run.err.find("long.dv -> long_out.dv: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("frames, cancelled: stopped; nothing was written"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("clip.dv -> clip_out.dv: 0 frames, cancelled: not started"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(Listing(), (std::vector<std::string>{"clip.dv", "long.dv"}));
    }
}

} // namespace
