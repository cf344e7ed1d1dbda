// What a new user's first runs meet before any frame is read: lists of names in the encodings
// Windows tools write, a batch run a second time over its own outputs, option values out of
// range, and a reader that went away before the first line.

#include "tests/cli/cliinputs.h"
#include "tests/support/fileholder.h"
#include "tests/support/paths.h"
#ifndef _WIN32
#include "tests/support/ffmpeg.h"

#include <sys/resource.h>

#include <csignal>
#endif

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

class CommandLineTest : public CliTest {};

// A name as the program prints it: with the system's own separator.
std::string Printed(std::string name) {
#ifdef _WIN32
    std::replace(name.begin(), name.end(), '/', '\\');
#endif
    return name;
}

// "a.dv" and "б.dv" (Cyrillic be), one a line, as each tool writes them.
template <std::size_t N> std::string Text(const char (&bytes)[N]) {
    return std::string(bytes, N - 1); // NULs and all
}
const std::string Utf8List = "a.dv\r\n\xD0\xB1.dv\r\n";
const std::string Utf16LeList = Text("\xFF\xFE"
                                     "a\0.\0d\0v\0\r\0\n\0\x31\x04.\0d\0v\0\r\0\n\0");
const std::string Utf16BeList = Text("\xFE\xFF"
                                     "\0a\0.\0d\0v\0\n\x04\x31\0.\0d\0v");

struct ListCase {
    const char* what;
    std::string bytes;
    std::string problem; // empty: both names are read
};

// Read: UTF-8 with or without its BOM (the BOM no part of the first name), UTF-16 with its BOM
// in either byte order. Refused, naming the list and the line: what cmd's `dir /b >` writes in
// cp866, bytes that are no UTF-8, UTF-16 without a BOM, UTF-16 cut in a character.
TEST_F(CommandLineTest, FilesFromReadsUtf8AndUtf16ByTheirBomAndRefusesTheRest) {
    Write("a.dv", Clip("dv"));
    Write("\xD0\xB1.dv", Clip("dv"));
    const ListCase cases[] = {
        {"UTF-8", Utf8List, ""},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + Utf8List, ""},
        {"UTF-16LE", Utf16LeList, ""},
        {"UTF-16BE", Utf16BeList, ""},
        {"cp866", "a.dv\r\n\xA1.dv\r\n", "list.txt: line 2 is not UTF-8"},
        {"overlong UTF-8", "a.dv\n\xC0\xAE.dv\n", "list.txt: line 2 is not UTF-8"},
        {"UTF-16LE without BOM", Utf16LeList.substr(2), "list.txt: line 1 holds a NUL"},
        {"UTF-16LE cut short", Utf16LeList.substr(0, 25), "list.txt: line 2 is not UTF-16"},
        {"UTF-16LE lone surrogate", std::string("\xFF\xFE\x00\xD8", 4) + std::string("\n\0", 2),
         "list.txt: line 1 is not UTF-16"},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        Write("list.txt", Bytes(c.bytes.begin(), c.bytes.end()));
        const CliRun run = Cli({"fix", "--dry-run", "--json", "--timecode", "10:00:00:00",
                                "--files-from", "list.txt"});
        if (!c.problem.empty()) {
            EXPECT_EQ(run.exitCode, 2) << run.err;
            EXPECT_NE(run.err.find("--files-from: " + c.problem), std::string::npos) << run.err;
            EXPECT_EQ(run.out, "");
            continue;
        }
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const nlohmann::json document = nlohmann::json::parse(run.out);
        ASSERT_EQ(document["files"].size(), 2u) << run.out;
        EXPECT_EQ(document["files"][0]["input"], "a.dv");
        EXPECT_EQ(document["files"][1]["input"], "\xD0\xB1.dv");
        EXPECT_EQ(document["files"][1]["result"], "planned");
        EXPECT_EQ(document["summary"]["planned"], 2);
        EXPECT_EQ(document["summary"]["skipped"], 0);
    }
}

// The README's resume recipe run twice, outputs beside the inputs: the second run finds the
// first one's outputs in the folder and takes them for what they are, not for inputs.
TEST_F(CommandLineTest, BatchRunTwiceOverItsOwnOutputsSkipsThem) {
    std::filesystem::create_directory(PathOf(Path("tape")));
    Write("tape/A.DV", Clip("dv"));
    Write("tape/B.avi", Clip("avi"));
    const std::vector<std::string> batch = {
        "fix", "-q", "--skip-existing", "-r", "--timecode", "10:00:00:00", "--", "tape"};
    const CliRun first = Cli(batch);
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.err, "");
    const Bytes fixed = Read("tape/A_out.DV");

    std::vector<std::string> again = batch;
    again.erase(again.begin() + 1); // not quiet: every file's line
    const CliRun second = Cli(again);
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.err.find(Printed("tape/A_out.DV -> tape/A_out.DV: 0 frames, skipped: the "
                                      "output of tape/A.DV, not an input")),
              std::string::npos)
        << second.err;
    EXPECT_NE(second.err.find("4 files: 0 completed, 0 failed, 4 skipped, 0 cancelled; 0 frames"),
              std::string::npos)
        << second.err;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(PathOf(Path("tape")))) {
        names.push_back(Utf8Of(entry.path().filename()));
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A.DV", "A_out.DV", "B.avi", "B_out.avi"}));
    EXPECT_TRUE(Read("tape/A_out.DV") == fixed);
}

// Values out of range are told in the option's own terms, not as a double's range.
TEST_F(CommandLineTest, NumbersOutOfRangeAreToldPlainly) {
    Write("clip.dv", Clip("dv"));
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"split", "--gap", "-1", "clip.dv"}, "--gap: -1 is not a whole number of 0 or more"},
        {{"split", "--min-frames", "x", "clip.dv"},
         "--min-frames: x is not a whole number of 1 or more"},
        {{"split", "--min-frames", "0", "clip.dv"},
         "--min-frames: 0 is not a whole number of 1 or more"},
        {{"split", "--gap", "99999999999999999999", "clip.dv"}, "is not a whole number"},
        {{"merge", "-o", "m.dv", "--report", "r.txt", "clip.dv", "clip.dv"},
         "r.txt ends in none of .csv, .json and .html"},
    };
    for (const auto& [args, text] : cases) {
        SCOPED_TRACE(args[1]);
        const CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
        EXPECT_LT(run.err.size(), 200u) << run.err;
    }
    EXPECT_EQ(Listing(), (std::vector<std::string>{"clip.dv"}));
}

// A file another program holds, an output name a folder holds: each named with the system's
// reason or what holds the name, and refused before a frame is read.
TEST_F(CommandLineTest, FailuresNameTheSystemsReason) {
    Write("clip.dv", Clip("dv"));
    {
        FileHolder holder(Path("clip.dv"), Hold::Exclusive);
        ASSERT_TRUE(holder.holding());
        const CliRun run = Cli({"fix", "--in-place", "--timecode", "10:00:00:00", "clip.dv"});
        EXPECT_EQ(run.exitCode, 1) << run.err;
        const std::string named = "failed: cannot open clip.dv for writing: ";
        const std::size_t at = run.err.find(named);
        ASSERT_NE(at, std::string::npos) << run.err;
        EXPECT_GT(run.err.find('\n', at), at + named.size() + 5) << "the reason: " << run.err;
    }
    std::filesystem::create_directory(PathOf(Path("taken_out.dv")));
    std::filesystem::create_directory(PathOf(Path("m.dv")));
    // split's first part of the clip: ffmpeg dates it year 70 when not told, which is 2070;
    // the clip built for Windows carries no date.
#ifdef _WIN32
    const std::string firstPart = "clip_001_unknown_unknown.dv";
#else
    const std::string firstPart = "clip_001_2070-01-01_000000.dv";
#endif
    std::filesystem::create_directory(PathOf(Path(firstPart)));
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"merge", "--force", "-o", "m.dv", "clip.dv", "clip.dv"},
         "refused: m.dv is a folder, which cannot be replaced by a file"},
        {{"split", "--force", "clip.dv"},
         "refused: " + firstPart + " is a folder, which cannot be replaced by a file"},
        {{"fix", "--force", "-o", "taken_out.dv", "clip.dv"},
         "cannot create taken_out.dv: Is a directory"},
    };
    for (const auto& [args, text] : cases) {
        SCOPED_TRACE(args[0]);
        const CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
    }
    std::vector<std::string> expected = {"clip.dv", firstPart, "m.dv", "taken_out.dv"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Listing(), expected);
}

#ifndef _WIN32
// A write the system refuses (a size limit here, where a full disk cannot be had) is named
// with the system's reason, as a full disk's "No space left on device" is; nothing is left.
TEST_F(CommandLineTest, AFailedWriteNamesTheSystemsReason) {
    Write("clip.dv", Clip("dv"));
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    limit.rlim_cur = 5 * FrameBytes + 100;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const CliRun fix = Cli({"fix", "--timecode", "10:00:00:00", "clip.dv"});
    const CliRun split = Cli({"split", "clip.dv"});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);
    EXPECT_EQ(fix.exitCode, 1);
    EXPECT_NE(fix.err.find("cannot write clip_out.dv: File too large; it was deleted"),
              std::string::npos)
        << fix.err;
    EXPECT_EQ(split.exitCode, 1);
    EXPECT_NE(split.err.find(": File too large"), std::string::npos) << split.err;
    EXPECT_EQ(Listing(), (std::vector<std::string>{"clip.dv"}));
}

// On a terminal of 40 columns the progress line gives up the name's middle and then words,
// never the percentage or the frame count, and never wraps.
TEST_F(CommandLineTest, ProgressLineKeepsItsFiguresOnANarrowTerminal) {
    const std::string name = "a-capture-with-a-long-name-from-the-archive-shelf-17.dv";
    Write(name, Clip("dv"));
    // A terminal made by script(1), whose width, untold, the program takes from COLUMNS.
    const std::string shown =
        testdv::Capture("cd " + testdv::Quoted(dir.path()) + " && COLUMNS=40 script -qec " +
                        testdv::Quoted(testdv::Quoted(CliProgram()) +
                                       " fix --timecode 10:00:00:00 " + name + " 2>&1 >/dev/null") +
                        " /dev/null");
    std::istringstream lines(shown);
    int drawn = 0;
    for (std::string line; std::getline(lines, line, '\r');) {
        if (line.find('%') == std::string::npos) {
            continue;
        }
        ++drawn;
        const std::size_t end = line.find_last_not_of(' ');
        EXPECT_LE(end + 1, 39u) << line;
        EXPECT_NE(line.find(" frames"), std::string::npos) << line;
        EXPECT_NE(line.find("..."), std::string::npos) << line;
    }
    EXPECT_GT(drawn, 0) << shown;
}

// A reader gone before the first line (`| head` that has read enough): every command that
// prints on stdout stops with 141, as fix does, and info goes on to no next file.
TEST_F(CommandLineTest, ClosedStdoutStopsEveryCommandWith141) {
    Write("clip.dv", Clip("dv"));
    const std::vector<std::string> cases[] = {
        {"info", "clip.dv", "missing.dv"},
        {"info", "--json", "clip.dv", "missing.dv"},
        {"info", "--json-lines", "clip.dv", "missing.dv"},
        {"info", "--frames", "clip.dv", "missing.dv"},
        {"verify", "clip.dv", "clip.dv"},
        {"verify", "--json-lines", "clip.dv", "clip.dv"},
        {"split", "-n", "clip.dv"},
        {"split", "--json", "clip.dv"},
        {"fix", "--json", "--timecode", "10:00:00:00", "clip.dv"},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const CliRun run = RunCliClosedStdout(args, dir.path());
        EXPECT_EQ(run.exitCode, 141) << run.err;
        EXPECT_EQ(run.err.find("missing.dv"), std::string::npos) << run.err;
    }
}

// What the completion script offers after `reeltune-cli COMMAND -` (COMMAND empty: after
// `reeltune-cli `), run in bash with bash-completion's one helper it needs stood in for.
std::vector<std::string> Offered(const std::string& command) {
    const std::string script =
        std::string(REELTUNE_SOURCE_DIR) + "/packaging/reeltune-cli.bash-completion";
    const std::string words =
        command.empty() ? "reeltune-cli ''" : "reeltune-cli " + command + " -";
    const std::string program =
        "_init_completion() { words=(\"${COMP_WORDS[@]}\"); cword=$COMP_CWORD; "
        "cur=${COMP_WORDS[COMP_CWORD]}; prev=${COMP_WORDS[COMP_CWORD-1]}; }; "
        "source " +
        testdv::Quoted(script) + "; COMP_WORDS=(" + words +
        "); COMP_CWORD=" + (command.empty() ? "1" : "2") + "; _reeltune_cli " +
        testdv::Quoted(CliProgram()) + "; printf '%s\\n' \"${COMPREPLY[@]}\"";
    std::vector<std::string> offered;
    std::istringstream lines(testdv::Capture("bash -c " + testdv::Quoted(program)));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) {
            offered.push_back(line);
        }
    }
    std::sort(offered.begin(), offered.end());
    return offered;
}

// The completion offers the commands, and for each command exactly the options its parser
// takes: every candidate is an option of that command, and none of the help's is missing.
TEST_F(CommandLineTest, CompletionOffersEachCommandsOwnOptions) {
    EXPECT_EQ(Offered(""), (std::vector<std::string>{"--help", "--version", "-V", "-h", "fix",
                                                     "info", "merge", "split", "verify"}));
    const std::pair<const char*, std::vector<const char*>> commands[] = {
        {"fix", {"--files-from", "-0", "--null", "-r", "--skip-existing", "--dry-run"}},
        {"info", {"--frames", "--json-lines"}},
        {"verify", {"--json"}},
        {"split", {"--at", "--gap", "--min-frames", "-n", "--progress"}},
        {"merge", {"-o", "--output", "--report", "--progress"}},
    };
    for (const auto& [command, some] : commands) {
        SCOPED_TRACE(command);
        const std::vector<std::string> offered = Offered(command);
        for (const char* option : some) {
            EXPECT_NE(std::find(offered.begin(), offered.end(), option), offered.end()) << option;
        }
        const std::string help = Cli({command, "--help"}).out;
        for (const std::string& option : offered) {
            const CliRun run = Cli({command, option});
            EXPECT_EQ(run.err.find("unknown option"), std::string::npos) << option << run.err;
            EXPECT_EQ(run.err.find("not expected"), std::string::npos) << option << run.err;
            EXPECT_NE(help.find(option), std::string::npos) << option;
        }
    }
}
#endif

} // namespace
