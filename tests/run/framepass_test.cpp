/*
 * Runs through the frame pass, which reads a raw DV file one whole frame at a time. The tests
 * cover copy and in place, a partial tail, bad frames, which names choose this pass, and stopping
 * mid-run by cancel or by a close request. Each test puts an input in the fixture's folder,
 * scripts the window's answers and hooks, and clicks Start. It then checks the bytes on the disk
 * together with the labels, progress positions and errors the window recorded.
 */
#include "tests/run/runfixture.h"

namespace {

using FramePassTest = RunTest;

TEST_F(FramePassTest, CopyPatchesEveryWholeFrameAndDropsAPartialTail) {
    const Bytes frames = Frames(3);
    Input("clip.dv", Concat({frames, Garbage(5000)}));
    SetOptions(Both);
    ConfirmOutput("out.dv");
    w.ClickStart();

    EXPECT_EQ(Read("out.dv"), Patched(frames, EveryFrame(3), TenHours, Both));
    EXPECT_TRUE(w.errors.empty());
    // A label comes before each read, so three frames plus the short tail make four reads and four
    // labels before the done label.
    EXPECT_EQ(w.labels, (std::vector<std::string>{"Кадр номер 0", "Кадр номер 1", "Кадр номер 2",
                                                  "Кадр номер 3", Done(3)}));
    // Percent of the input covered after each frame; the short last read passes 100.
    const std::int64_t size = 3 * 144000 + 5000;
    // The size is 437000, so the positions are 32, 65, 98 and 131: integer percents of 144000,
    // 288000, 432000 and 576000 bytes.
    EXPECT_EQ(w.positions, (std::vector<std::int64_t>{144000 * 100 / size, 288000 * 100 / size,
                                                      432000 * 100 / size, 576000 * 100 / size}));
    // The progress bar is hidden again once the run is over.
    EXPECT_FALSE(w.progressVisible);
    EXPECT_TRUE(w.AllIdle());
}

TEST_F(FramePassTest, InPlaceRewritesFramesAndLeavesTheTail) {
    const Bytes frames = Frames(2);
    const Bytes tail = Garbage(143999);
    const std::string input = Input("clip.DIF", Concat({frames, tail}));
    SetOptions(Both, "00:00:00:30"); // taken as typed: the first frame is 00:00:01:05
    w.inplace = true;
    w.ClickStart();

    // The 143999-byte tail, one byte short of a frame, is left as it was.
    EXPECT_EQ(testdv::ReadFile(input), Concat({Patched(frames, EveryFrame(2), 30, Both), tail}));
    // A run in place never asks for an output name.
    EXPECT_EQ(w.saveDialogShown, 0);
    EXPECT_EQ(w.label(), Done(2));
    const Bytes out = testdv::ReadFile(input);
    EXPECT_EQ(out[testdv::BlockOffset(0, 1) + 3 + 8 * 3 + 5], 0x01); // seconds of frame 0
    EXPECT_EQ(out[testdv::BlockOffset(0, 1) + 3 + 8 * 3 + 4], 0x05); // frames of frame 0
}

TEST_F(FramePassTest, ShorterThanAFrameWritesNothing) {
    const Bytes small = Garbage(1000);
    Input("clip.dv", small);
    SetOptions(Both);
    ConfirmOutput("out.dv");
    w.ClickStart();
    EXPECT_EQ(Read("out.dv"), Bytes{});
    EXPECT_EQ(w.labels, (std::vector<std::string>{"Кадр номер 0", Done(0)}));
    // The position counts the whole 144000 bytes asked for, so 144000 * 100 / 1000 gives 14400.
    EXPECT_EQ(w.positions, (std::vector<std::int64_t>{14400000 / 1000}));

    // The same window runs again, in place: there is no whole frame, so the file keeps its bytes.
    w.inplace = true;
    w.labels.clear();
    w.ClickStart();
    EXPECT_EQ(Read("clip.dv"), small);
    EXPECT_EQ(w.label(), Done(0));
}

TEST_F(FramePassTest, EachBadFrameIsReportedAndStillWritten) {
    Bytes frames = Frames(3);
    frames[144000 + testdv::BlockOffset(4, 60) + 2] ^= 0x01; // frame 1: one video DBN wrong
    std::fill(frames.begin() + 288000, frames.end(), 0);     // frame 2: dropout
    Input("clip.dv", frames);
    SetOptions(Both);
    ConfirmOutput("out.dv");
    w.ClickStart();
    // Each damaged frame brings one error, yet all three frames are still patched and written.
    EXPECT_EQ(w.errors, (std::vector<std::string>{"Ошибка в DV", "Ошибка в DV"}));
    EXPECT_EQ(Read("out.dv"), Patched(frames, EveryFrame(3), TenHours, Both));
    EXPECT_EQ(w.label(), Done(3));
}

// The extension decides the pass: a raw file is read frame by frame, so misaligned DV shows
// as bad frames there; any other name, or restore mode, searches for the frames instead.
TEST_F(FramePassTest, ExtensionChoosesThePass) {
    struct Case {
        const char* name;
        bool restore;
        bool framePass;
    };
    const Case cases[] = {
        {"a.dv", false, true},   {"b.Dv", false, true}, {"c.DIF", false, true},
        {"d.avi", false, false}, {"e", false, false},   {"f.dv", true, false},
        {"g.dvd", false, false},
    };
    const Bytes misaligned = Concat({Garbage(100), Frames(2)});
    for (const Case& c : cases) {
        w = ScriptedWindow();
        Input(c.name, misaligned);
        w.restore = c.restore;
        ConfirmOutput(std::string("out-") + c.name);
        w.ClickStart();
        // With 100 bytes of garbage in front, the frame pass reads across the frame boundaries and
        // reports both frames as bad, while the search finds them with no error.
        EXPECT_EQ(w.errors.size(), c.framePass ? 2u : 0u) << c.name;
        EXPECT_EQ(w.label(), Done(2)) << c.name;
    }
}

TEST_F(FramePassTest, CancelDeletesTheCopyAndKeepsInPlaceFramesRewritten) {
    const Bytes frames = Frames(5);
    Input("clip.dv", frames);
    SetOptions(Both);
    ConfirmOutput("out.dv");
    // The hook runs after each step, and its step count starts at 1; at 2, two frames have been
    // handled.
    w.onProcessMessages = [&](int step) {
        if (step == 2) {
            w.ClickStart(); // Start reads "Отмена" now: a second click cancels
            EXPECT_EQ(w.tag, rsCancelRequested);
            EXPECT_FALSE(w.enabled[Control::ButtonStart]);
        }
    };
    w.ClickStart();
    // A cancelled copy leaves no file under the output name at all.
    EXPECT_FALSE(Exists(dir.file("out.dv")));
    EXPECT_EQ(w.label(), "Операция отменена");
    EXPECT_EQ(w.processMessagesCount, 2); // the step in progress was finished, no more
    EXPECT_TRUE(w.AllIdle());
    EXPECT_FALSE(w.terminated);

    w.inplace = true;
    w.processMessagesCount = 0;
    w.ClickStart();
    // In place, the two frames finished before the cancel stay patched; the three frames after
    // them, 432000 bytes from offset 288000, are unchanged.
    const Bytes expected = Concat({Patched(Slice(frames, 0, 288000), EveryFrame(2), TenHours, Both),
                                   Slice(frames, 288000, 3 * 144000)});
    EXPECT_EQ(Read("clip.dv"), expected);
    EXPECT_EQ(w.label(), "Операция отменена");
}

TEST_F(FramePassTest, CloseRequestEndsTheRunThenTheProgram) {
    Input("clip.dv", Frames(4));
    ConfirmOutput("out.dv");
    w.onProcessMessages = [&](int step) {
        if (step == 1) { // what a close attempt does during a run
            w.tag = rsCloseRequested;
            w.SetEnabled(Control::ButtonStart, false);
        }
    };
    w.ClickStart();
    EXPECT_FALSE(Exists(dir.file("out.dv")));
    EXPECT_EQ(w.label(), "Операция отменена");
    // Unlike a cancel, a close request also ends the program: the window is terminated and its tag
    // is back at idle.
    EXPECT_TRUE(w.terminated);
    EXPECT_EQ(w.tag, rsIdle);
}

} // namespace
