// What each command line ends with: its exit code, its one line on stderr, and the files it
// leaves. A usage error opens nothing; a bad input fails alone while the others run.

#include "tests/cli/cliinputs.h"
#include "tests/support/nonregularfiles.h"
#include "tests/support/paths.h"

#include <algorithm>
#include <filesystem>

namespace {

// The system's own separator, which a name made from --output-dir is shown with.
#ifdef _WIN32
constexpr char Separator[] = "\\";
#else
constexpr char Separator[] = "/";
#endif

// One command line and how it must end: stderrHas empty means stderr is not searched, and created
// must equal the new names exactly and in listing order, so an empty list means the run leaves no
// new name behind.
struct ExitCase {
    std::vector<std::string> args;
    int exitCode;
    std::string stderrHas;            // a line of stderr contains this
    std::vector<std::string> created; // new names in the folder
};

// All cases run in order in one test against the same folder; each case's new names are removed
// after it, so every case starts from clip.dv, clip.avi and sub alone. In the missing.dv case the
// exit code is 1, yet clip_out.dv is still listed as created.
const ExitCase ExitCases[] = {
    // Completed.
    {{"fix", "clip.dv", "clip.avi"},
     0,
     "clip.avi -> clip_out.avi: 25 frames, completed",
     {"clip_out.avi", "clip_out.dv"}},
    {{"fix", "--restore", "--output-dir", "sub", "clip.avi"}, 0, "completed", {}},
    {{"fix", "--output-dir", "sub", "clip.avi"},
     0,
     std::string("clip.avi -> sub") + Separator + "clip_out.avi: 25 frames, completed",
     {}},
    {{"fix", "--help"}, 0, "", {}},
    {{"--version"}, 0, "", {}},
    // A file failed; the others still ran.
    {{"fix", "missing.dv", "clip.dv"},
     1,
     "missing.dv -> missing_out.dv: 0 frames, failed: no such",
     {"clip_out.dv"}},
    {{"fix", "-o", "sub", "clip.dv"}, 1, "failed: cannot create sub", {}},
    // Bad usage: one line naming the problem, nothing opened.
    {{}, 2, "no command", {}},
    {{"bogus", "clip.dv"}, 2, "unknown command: bogus", {}},
    {{"fix"}, 2, "FILE", {}},
    {{"fix", "--bogus", "clip.dv"}, 2, "--bogus", {}},
    {{"fix", "clip.dv", "--timecode"}, 2, "--timecode", {}},
    {{"fix", "--timecode", "10:00:00", "clip.dv"}, 2, "--timecode", {}},
    {{"fix", "--timecode", "1:00:00:000", "clip.dv"}, 2, "--timecode", {}},
    {{"fix", "--timecode", "10:00:00:0a", "clip.dv"}, 2, "--timecode", {}},
    {{"fix", "--timecode", "10.00.00.00", "clip.dv"}, 2, "--timecode", {}},
    {{"fix", "--timecode", " 10:00:00:00", "clip.dv"}, 2, "--timecode", {}},
    {{"fix", "--aspect", "5:4", "clip.dv"}, 2, "--aspect", {}},
    {{"fix", "--in-place", "--restore", "clip.dv"}, 2, "--in-place excludes --restore", {}},
    {{"fix", "--in-place", "-o", "out.dv", "clip.dv"}, 2, "--in-place excludes --output", {}},
    {{"fix", "-o", "out.dv", "--output-dir", "sub", "clip.dv"}, 2, "excludes", {}},
    {{"fix", "-o", "out.dv", "clip.dv", "clip.avi"}, 2, "--output", {}},
    {{"fix", "--output-dir", "nowhere", "clip.dv"}, 2, "--output-dir", {}},
    {{"fix", "-q", "--progress", "clip.dv"}, 2, "excludes", {}},
    {{"fix", "--files-from", "nolist.txt", "clip.dv"},
     2,
     "--files-from: cannot read nolist.txt: No such file or directory",
     {}},
    {{"fix", "--bad-frames", "fix", "clip.dv"}, 2, "--bad-frames", {}},
    {{"fix", "--json", "--json-lines", "clip.dv"}, 2, "excludes", {}},
};

// SetUp writes both clips afresh for each test.
class ExitCodesTest : public CliTest {
protected:
    void SetUp() override {
        Write("clip.dv", Clip("dv"));
        Write("clip.avi", Clip("avi"));
        // sub must exist: it makes --output-dir sub valid where nowhere is a usage error, and
        // makes -o sub fail with exit code 1 because sub is already a folder.
        std::filesystem::create_directory(PathOf(Path("sub")));
    }
};

// Quotes each argument after a space, e.g. {"fix", "-o", "sub"} gives " 'fix' '-o' 'sub'", so an
// argument with a leading space such as " 10:00:00:00" stays visible in the trace.
std::string Joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) {
        text += " '" + arg + "'";
    }
    return text;
}

TEST_F(ExitCodesTest, EachCommandLineEndsAsItShould) {
    for (const ExitCase& c : ExitCases) {
        // Every case shares one test, so each failure is labelled with its command line.
        SCOPED_TRACE("reeltune-cli" + Joined(c.args));
        // Names present before the run; anything in the later listing that is not here counts as
        // created.
        const std::vector<std::string> before = Listing();
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        const std::vector<std::string> lines = run.errLines();
        // Cases with no expected text, such as --help and --version, skip the stderr search.
        if (!c.stderrHas.empty()) {
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.find(c.stderrHas) != std::string::npos;
            })) << run.err;
        }
        // A usage error gives exactly one stderr line and nothing on stdout.
        if (c.exitCode == 2) {
            EXPECT_EQ(lines.size(), 1u) << run.err;
            EXPECT_EQ(run.out, "");
        }
        std::vector<std::string> created;
        for (const std::string& name : Listing()) {
            if (std::find(before.begin(), before.end(), name) == before.end()) {
                created.push_back(name);
            }
        }
        EXPECT_EQ(created, c.created);
        // The input must keep its bytes after every case, failed or not.
        EXPECT_TRUE(Read("clip.dv") == Clip("dv"));
        // Without this, clip_out.dv from the first case would still exist when the missing.dv case
        // runs, and an existing output is refused.
        for (const std::string& name : created) {
            std::filesystem::remove(PathOf(Path(name)));
        }
    }
}

TEST_F(ExitCodesTest, HelpAndVersionGoToStdout) {
    const CliRun help = Cli({"fix", "--help"});
    for (const char* option : {"--timecode", "--aspect", "--in-place", "--restore", "--output",
                               "--output-dir", "--force", "--json", "--progress", "--quiet"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    // Only the exit codes the system can give.
    std::string text = help.out;
    // Strips Windows line ends so the searches for "\n  " + code below still match.
    std::erase(text, '\r');
#ifdef _WIN32
    // On Windows only 129, 130 and 141 are expected, and SIGHUP, SIGPIPE, SIGTERM and "143 " must
    // appear nowhere in the help.
    const std::vector<std::string> codes = {"129", "130", "141"};
    for (const char* unknown : {"SIGHUP", "SIGPIPE", "SIGTERM", "143 "}) {
        EXPECT_EQ(text.find(unknown), std::string::npos) << unknown;
    }
#else
    const std::vector<std::string> codes = {"129", "130", "141", "143"};
#endif
    for (const std::string& code : codes) {
        // Each code must start a line, indented two spaces and followed by two spaces, as in a
        // table row.
        EXPECT_NE(text.find("\n  " + code + "  "), std::string::npos) << code;
    }
    std::string version = Cli({"--version"}).out;
    std::erase(version, '\r');
    // The version output is that one line and nothing more.
    EXPECT_EQ(version, std::string("reeltune-cli ") + REELTUNE_VERSION + "\n");
}

// A folder, a FIFO or a device is no input: each fails with a message, the real file runs.
TEST_F(ExitCodesTest, NonRegularInputsFailAloneAndAreLeftAlone) {
    NonRegularFiles others(dir);
    std::vector<std::string> args = {"fix", "--timecode", "10:00:00:00", "--output-dir", "sub"};
    // The non-regular names come first on the command line, so their failure lines are expected
    // first, in the same order.
    args.insert(args.end(), others.names().begin(), others.names().end());
    args.push_back("clip.dv");
    const CliRun run = Cli(args);
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::string> lines = run.errLines();
    // One line per non-regular name, one for clip.dv and the summary: three names would give five
    // lines.
    ASSERT_EQ(lines.size(), others.names().size() + 2) << run.err; // and the summary
    for (std::size_t i = 0; i < others.names().size(); ++i) {
        // rfind with position 0 is a prefix test: each line must start with its own name.
        EXPECT_EQ(lines[i].rfind(others.names()[i] + " -> ", 0), 0u) << lines[i];
        EXPECT_NE(lines[i].find("0 frames, failed: "), std::string::npos) << lines[i];
    }
    // The line after the failures belongs to clip.dv.
    EXPECT_NE(lines[others.names().size()].find("completed"), std::string::npos) << run.err;
    EXPECT_TRUE(others.PipeIntact());
    // The output of the one regular input lands in sub despite the failures before it.
    EXPECT_TRUE(Exists("sub/clip_out.dv"));
}

} // namespace
