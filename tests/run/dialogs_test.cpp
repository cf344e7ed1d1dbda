#include "tests/run/runfixture.h"

#include "tests/support/fileholder.h"
#include "tests/support/nonregularfiles.h"

#include <filesystem>

namespace {

using DialogsTest = RunTest;

TEST_F(DialogsTest, SaveDialogIsPresetWithTheDefaultAndCancelKeepsIt) {
    Input("clip.avi", Frames(1));
    w.ClickStart();
    EXPECT_EQ(w.log, (std::vector<std::string>{"save:" + dir.path() + "/|clip_out.avi"}));
    EXPECT_TRUE(Exists(dir.file("clip_out.avi")));
}

TEST_F(DialogsTest, ExistingOutputIsErasedOnlyWhenTheUserAgrees) {
    const std::string input = Input("clip.dv", Frames(2));
    const std::string existing = dir.file("clip_out.dv");
    testdv::WriteFile(existing, Garbage(10));
    w.saveAnswers = {std::nullopt, std::nullopt}; // keep the default name both times
    w.warningAnswers = {false, true};             // Cancel, then OK
    w.ClickStart();
    const std::string question = "Файл " + existing + " существует. Стереть?";
    EXPECT_EQ(w.log, (std::vector<std::string>{
                         "save:" + dir.path() + "/|clip_out.dv", "warning:" + question,
                         "save:" + dir.path() + "/|clip_out.dv", "warning:" + question}));
    EXPECT_EQ(Read("clip_out.dv"), Frames(2));
    EXPECT_EQ(w.label(), Done(2));
}

TEST_F(DialogsTest, TheInputIsNeverErasedAsTheOutput) {
    const Bytes original = Frames(2);
    const std::string input = Input("clip.avi", original);
    std::filesystem::create_hard_link(PathOf(input), PathOf(dir.file("hard.avi")));
    SetOptions(Both);
    // The input by its own name, another spelling, a hard and a symbolic link: each time the
    // save dialog comes back without a question, until a new name is chosen.
    w.saveAnswers = {input, dir.path() + "/./clip.avi", dir.file("hard.avi")};
#ifndef _WIN32 // symbolic links need privileges on Windows
    std::filesystem::create_symlink(PathOf(input), PathOf(dir.file("sym.avi")));
    w.saveAnswers.push_back(dir.file("sym.avi"));
#endif
    w.saveAnswers.push_back(dir.file("new.avi"));
    const int answers = static_cast<int>(w.saveAnswers.size());
    w.ClickStart();
    EXPECT_EQ(w.saveDialogShown, answers);
    EXPECT_TRUE(w.warnings.empty());
    EXPECT_EQ(testdv::ReadFile(input), original);
    EXPECT_EQ(Read("new.avi"), Patched(original, EveryFrame(2), TenHours, Both));
}

TEST_F(DialogsTest, InputHeldByAnotherProgramIsReportedAfterTheOutputIsCreated) {
    const std::string input = Input("clip.dv", Frames(1));
    FileHolder holder(input, Hold::Exclusive);
    ASSERT_TRUE(holder.holding());

    ConfirmOutput("out.dv");
    w.ClickStart();
    EXPECT_EQ(w.errors, (std::vector<std::string>{"Не удалось открыть входной файл"}));
    EXPECT_EQ(w.saveDialogShown, 1);
    EXPECT_EQ(Read("out.dv"), Bytes{}); // created, and left empty
    EXPECT_TRUE(w.progressVisible);
    EXPECT_TRUE(w.labels.empty());
    EXPECT_TRUE(w.AllIdle());

    w.inplace = true;
    w.errors.clear();
    w.ClickStart();
    EXPECT_EQ(w.errors, (std::vector<std::string>{"Не удалось открыть входной файл"}));
    EXPECT_EQ(w.saveDialogShown, 1); // in place asks for no output
}

TEST_F(DialogsTest, OutputThatCannotBeCreated) {
    // No such folder; a folder, a FIFO or a device, where a write could block the window for
    // good.
    const NonRegularFiles nonRegular(dir);
    std::vector<std::string> names = nonRegular.names();
    names.push_back(dir.file("no/such/folder/out.dv"));
    for (const std::string& name : names) {
        w = ScriptedWindow();
        Input("clip.dv", Frames(1));
        w.saveAnswers = {name};
        w.ClickStart();
        EXPECT_EQ(w.errors, (std::vector<std::string>{"Не удалось открыть выходной файл"})) << name;
        EXPECT_TRUE(w.labels.empty()) << name;
        EXPECT_TRUE(w.AllIdle()) << name;
    }
    EXPECT_TRUE(nonRegular.PipeIntact());
}

TEST_F(DialogsTest, NoSuchInputDoesNothing) {
    for (const std::string& name : {std::string(), dir.file("missing.dv")}) {
        w.fileName = name;
        w.ClickStart();
        EXPECT_TRUE(w.log.empty()) << name;
        EXPECT_TRUE(w.labels.empty()) << name;
        EXPECT_EQ(w.enabled[Control::EditFileName], true);
        EXPECT_TRUE(w.AllIdle()) << name;
    }
}

} // namespace
