// The command line runs the window's own run: for the same input and options its result is
// byte for byte what the window's run writes, in every mode.

#include "tests/cli/cliinputs.h"
#include "tests/cli/modecases.h"
#include "tests/support/dvbuilder.h"
#include "tests/support/scriptedwindow.h"

namespace {

class ModesTest : public CliTest, public ::testing::WithParamInterface<ModeCase> {};

// The run as the window makes it, its save dialog answered with the default name.
Bytes WindowResult(const ModeCase& c, const Bytes& input) {
    TempDir folder;
    const std::string name = folder.file(std::string("clip.") + c.container);
    testdv::WriteFile(name, input);
    ScriptedWindow w;
    w.fileName = name;
    w.tcCorrect = *c.timecode != '\0';
    if (w.tcCorrect) {
        w.startTC = c.timecode;
    }
    w.aspect = c.aspect;
    w.inplace = c.mode == ModeCase::InPlace;
    w.restore = c.mode == ModeCase::Restore;
    w.saveAnswers.push_back(folder.file(ResultName(c)));
    w.ClickStart();
    EXPECT_TRUE(w.errors.empty());
    return testdv::ReadFile(folder.file(ResultName(c)));
}

TEST_P(ModesTest, ResultIsTheWindowsByteForByte) {
    const ModeCase& c = GetParam();
    const Bytes& input = Clip(c.container);
    ASSERT_FALSE(input.empty());
    Write(std::string("clip.") + c.container, input);
    const CliRun run = Cli(FixArguments(c, std::string("clip.") + c.container));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Bytes result = Read(ResultName(c));
    EXPECT_TRUE(result == WindowResult(c, input));
    EXPECT_TRUE(result != input) << "the fix changed nothing";
    EXPECT_EQ(run.out, "");
    ASSERT_EQ(run.errLines().size(), 1u) << run.err;
    EXPECT_NE(run.err.find(std::to_string(ClipFrames) + " frames, completed"), std::string::npos)
        << run.err;
}

INSTANTIATE_TEST_SUITE_P(Cli, ModesTest, ::testing::ValuesIn(ModeCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
