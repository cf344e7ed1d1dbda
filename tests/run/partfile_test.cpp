// Copy and restore write under a temporary name and give the result its name only once it is
// on the disk: a run that is stopped at any moment leaves nothing under the output's name.
#include "run/systemfileservices.h"
#include "tests/run/runfixture.h"

namespace {

// The real file services, noting each flush to the disk, rename and folder flush, and
// whether the window had already reported the run done at that moment.
class WatchedFiles : public SystemFileServices {
public:
    explicit WatchedFiles(const ScriptedWindow& window) : window_(window) {}

    std::vector<std::string> events;

    bool Flush(FileHandle file) override {
        Note("flush");
        return SystemFileServices::Flush(file);
    }
    bool RenameNoReplace(const std::string& from, const std::string& to) override {
        Note("rename " + Utf8Of(PathOf(from).filename()) + " " + Utf8Of(PathOf(to).filename()));
        return SystemFileServices::RenameNoReplace(from, to);
    }
    bool FlushFolderOf(const std::string& name) override {
        Note("folder of " + Utf8Of(PathOf(name).filename()));
        return SystemFileServices::FlushFolderOf(name);
    }

private:
    void Note(const std::string& event) {
        events.push_back(window_.label().starts_with("Завершено") ? event + " after done" : event);
    }
    const ScriptedWindow& window_;
};

using PartFileTest = RunTest;

TEST_F(PartFileTest, TheResultReachesTheDiskBeforeItsNameAndTheLabel) {
    struct Case {
        const char* name;
        bool restore;
        bool inplace;
    };
    const Bytes frames = Frames(2);
    for (const Case& c : {Case{"c.dv", false, false}, Case{"c.avi", true, false},
                          Case{"c.avi", false, false}, Case{"c.dv", false, true}}) {
        SCOPED_TRACE(std::string(c.name) + (c.restore ? " restore" : c.inplace ? " in place" : ""));
        w = ScriptedWindow();
        Input(c.name, frames);
        w.restore = c.restore;
        w.inplace = c.inplace;
        ConfirmOutput("out");
        std::vector<std::vector<std::string>> duringSteps;
        w.onProcessMessages = [&](int) { duringSteps.push_back(NamesStarting("out")); };
        WatchedFiles files(w);
        w.ClickStart(files);

        EXPECT_EQ(w.label(), Done(2));
        if (c.inplace) {
            EXPECT_EQ(files.events, std::vector<std::string>{"flush"});
            continue;
        }
        EXPECT_EQ(files.events,
                  (std::vector<std::string>{"flush", "rename out.part out", "folder of out"}));
        ASSERT_FALSE(duringSteps.empty());
        for (const std::vector<std::string>& names : duringSteps) {
            EXPECT_EQ(names, std::vector<std::string>{"out.part"});
        }
        EXPECT_EQ(NamesStarting("out"), std::vector<std::string>{"out"});
        EXPECT_EQ(Read("out").size(), frames.size());
    }
}

TEST_F(PartFileTest, ATemporaryFileLeftBehindIsTheUsersAndStaysUntouched) {
    Input("clip.dv", Frames(2));
    SetOptions(Both);
    testdv::WriteFile(dir.file("clip_out.dv.part"), Garbage(100, 1));
    testdv::WriteFile(dir.file("clip_out.dv.1.part"), Garbage(200, 2));
    w.saveAnswers = {std::nullopt}; // the name offered, as always
    std::vector<std::string> duringFirstStep;
    w.onProcessMessages = [&](int step) {
        if (step == 1) {
            duringFirstStep = NamesStarting("clip_out");
        }
    };
    w.ClickStart();

    EXPECT_EQ(w.log, (std::vector<std::string>{"save:" + dir.path() + "/|clip_out.dv"}));
    EXPECT_EQ(duringFirstStep, (std::vector<std::string>{"clip_out.dv.1.part", "clip_out.dv.2.part",
                                                         "clip_out.dv.part"}));
    EXPECT_EQ(w.label(), Done(2));
    EXPECT_EQ(Read("clip_out.dv"), Patched(Frames(2), EveryFrame(2), TenHours, Both));
    EXPECT_EQ(Read("clip_out.dv.part"), Garbage(100, 1));
    EXPECT_EQ(Read("clip_out.dv.1.part"), Garbage(200, 2));
    EXPECT_EQ(NamesStarting("clip_out"),
              (std::vector<std::string>{"clip_out.dv", "clip_out.dv.1.part", "clip_out.dv.part"}));
}

// Another program takes the output's name while the run writes: its file is not replaced,
// and the run's result is a failed write.
TEST_F(PartFileTest, ANameTakenDuringTheRunIsNotReplaced) {
    for (const bool restore : {false, true}) {
        w = ScriptedWindow();
        Input("clip.dv", Frames(3));
        w.restore = restore;
        ConfirmOutput("out");
        w.onProcessMessages = [&](int step) {
            if (step == 1) {
                testdv::WriteFile(dir.file("out"), Garbage(10));
            }
        };
        w.ClickStart();
        EXPECT_EQ(w.errors, (std::vector<std::string>{"Не удалось записать выходной файл"}));
        EXPECT_EQ(w.label(), "Операция прервана");
        EXPECT_EQ(Read("out"), Garbage(10));
        EXPECT_EQ(NamesStarting("out"), std::vector<std::string>{"out"});
        EXPECT_TRUE(w.AllIdle());
        std::filesystem::remove(PathOf(dir.file("out")));
    }
}

} // namespace
