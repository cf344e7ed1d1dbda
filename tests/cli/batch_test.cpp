// Batches as scripts run them: lists of names from stdin, folders walked, JSON for a wrapper
// checked against the published schema, a stopped batch resumed, a reader that goes away.

#include "tests/cli/cliinputs.h"
#include "tests/support/ffmpeg.h"
#include "tests/support/paths.h"
#include "tests/support/schemacheck.h"

#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <sstream>

namespace {

constexpr const char* StartTimecode = "10:00:00:00";
// Long enough that a run is still in it when a signal comes: the clip, then a hole the frame
// search reads as zeros, which takes no room on disk.
constexpr std::uintmax_t LongInput = std::uintmax_t{8} << 30;

class BatchTest : public CliTest {
protected:
    void MakeFolder(const std::string& name) const {
        std::filesystem::create_directories(PathOf(Path(name)));
    }
    // The program in a shell pipeline, in the test's folder: what it printed on stdout.
    std::string Shell(const std::string& pipeline) const {
        return testdv::Capture("cd " + testdv::Quoted(dir.path()) + " && " + pipeline);
    }
    std::string Program() const { return testdv::Quoted(CliProgram()); }
};

std::vector<nlohmann::json> JsonLines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

// A list on stdin, NUL-separated as find -print0 writes it, with a name holding a space, a
// folder to walk and a name that is missing: the folder's media files in sorted order, hidden
// and .part files left out, the missing name failing alone; one schema-valid line per file.
TEST_F(BatchTest, FilesFromStdinWithFoldersAndJsonLines) {
    Write("x y.dv", Clip("dv"));
    MakeFolder("tapes/sub");
    MakeFolder("out");
    Write("tapes/b.dv", Clip("dv"));
    Write("tapes/sub/a.avi", Clip("avi"));
    Write("tapes/.hidden.dv", Clip("dv"));
    Write("tapes/c.dv.part", Clip("dv"));
    Write("tapes/notes.txt", {'n'});
    const std::string out =
        Shell("printf 'x y.dv\\0tapes\\0missing.dv\\0' | " + Program() + " fix --timecode " +
              StartTimecode +
              " --recursive --files-from - -0 --json-lines --output-dir out; echo exit=$?");
    const std::size_t exit = out.rfind("exit=");
    ASSERT_NE(exit, std::string::npos) << out;
    EXPECT_EQ(out.substr(exit), "exit=1\n");
    const std::string json = out.substr(0, exit);
    EXPECT_EQ(testdv::SchemaViolations(json, true), "");
    const std::vector<nlohmann::json> lines = JsonLines(json);
    ASSERT_EQ(lines.size(), 4u) << json;
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"x y.dv", "completed"},
        {"tapes/b.dv", "completed"},
        {"tapes/sub/a.avi", "completed"},
        {"missing.dv", "failed"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines[i]["command"], "fix");
        EXPECT_EQ(lines[i]["input"], expected[i].first);
        EXPECT_EQ(lines[i]["result"], expected[i].second);
    }
    EXPECT_EQ(Listing(), (std::vector<std::string>{"out", "tapes", "x y.dv"}));
    EXPECT_TRUE(Exists("out/x y_out.dv") && Exists("out/b_out.dv") && Exists("out/a_out.avi"));
}

// The document of --json, in a dry run: every file's plan, nothing opened for writing.
TEST_F(BatchTest, DryRunJsonDocumentFollowsTheSchema) {
    Write("clip.dv", Clip("dv"));
    Write("clip.avi", Clip("avi"));
    Write("clip_out.avi", {'o'});
    const CliRun run = Cli({"fix", "--dry-run", "--json", "--timecode", StartTimecode, "--",
                            "clip.dv", "clip.avi", "-dash.dv"});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(testdv::SchemaViolations(run.out), "");
    const nlohmann::json document = nlohmann::json::parse(run.out);
    EXPECT_EQ(document["exit_code"], 1);
    EXPECT_EQ(document["summary"]["files"], 3);
    EXPECT_EQ(document["files"][0]["result"], "planned");
    EXPECT_EQ(document["files"][0]["output"], "clip_out.dv");
    EXPECT_EQ(document["files"][1]["result"], "failed");
    EXPECT_EQ(document["files"][2]["message"], "no such file");
    EXPECT_EQ(Listing(), (std::vector<std::string>{"clip.avi", "clip.dv", "clip_out.avi"}));
    EXPECT_NE(run.err.find("clip.dv -> clip_out.dv: copy, would run"), std::string::npos)
        << run.err;

    const CliRun dash = Cli({"fix", "-dash.dv"});
    EXPECT_EQ(dash.exitCode, 2);
    EXPECT_EQ(dash.err, "reeltune-cli: unknown option '-dash.dv'; put -- before file names that "
                        "begin with -\n");
}

// A batch stopped by SIGTERM keeps the files it completed and leaves nothing of the one in
// hand; the same command with --skip-existing then finishes it.
TEST_F(BatchTest, StoppedBatchIsResumedWithSkipExisting) {
    Write("a.dv", Clip("dv"));
    Write("long.dv", Clip("dv"));
    std::filesystem::resize_file(PathOf(Path("long.dv")), LongInput);
    Write("c.dv", Clip("dv"));
    const std::vector<std::string> batch = {"fix",        "--restore", "--timecode", StartTimecode,
                                            "--progress", "a.dv",      "long.dv",    "c.dv"};
    RunningCli cli(batch, dir.path());
    for (std::string line; cli.ReadLine(line);) {
        if (line.rfind("progress file=2/3 ", 0) == 0) {
            break;
        }
    }
    cli.Signal(SIGTERM);
    const CliRun stopped = cli.Wait();
    EXPECT_EQ(stopped.exitCode, 143) << stopped.err;
    EXPECT_EQ(Listing(), (std::vector<std::string>{"a.dv", "a_out.dv", "c.dv", "long.dv"}));
    const Bytes first = Read("a_out.dv");

    std::filesystem::resize_file(PathOf(Path("long.dv")), Clip("dv").size());
    std::vector<std::string> resume = batch;
    resume.insert(resume.begin() + 1, "--skip-existing");
    const CliRun resumed = Cli(resume);
    EXPECT_EQ(resumed.exitCode, 0) << resumed.err;
    EXPECT_NE(resumed.err.find("a.dv -> a_out.dv: 0 frames, skipped: a_out.dv exists"),
              std::string::npos)
        << resumed.err;
    EXPECT_NE(resumed.err.find("3 files: 2 completed, 0 failed, 1 skipped, 0 cancelled"),
              std::string::npos)
        << resumed.err;
    EXPECT_TRUE(Read("a_out.dv") == first);
    EXPECT_TRUE(Read("long_out.dv") == Read("c_out.dv"));
}

// A reader that goes away (head) stops the file in hand as SIGTERM would: 141, no .part left.
TEST_F(BatchTest, ClosedOutputStopsWithNothingHalfWritten) {
    Write("long.dv", Clip("dv"));
    std::filesystem::resize_file(PathOf(Path("long.dv")), LongInput);
    std::string pipeline = "(";
    pipeline += Program();
    pipeline += " fix --restore --progress long.dv 2>&1 >/dev/null; echo $? >rc) | head -2";
    const std::string shown = Shell(pipeline);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 2) << shown;
    std::string rc = testdv::Capture("cat " + testdv::Quoted(Path("rc")));
    EXPECT_EQ(rc, "141\n");
    EXPECT_EQ(Listing(), (std::vector<std::string>{"long.dv", "rc"}));
}

} // namespace
