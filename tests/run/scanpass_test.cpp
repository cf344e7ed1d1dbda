#include "tests/run/runfixture.h"

namespace {

using ScanPassTest = RunTest;

// A damaged stream: garbage before, between and after frames, a frame cut short in the
// middle, and a partial frame at the end.
struct Damaged {
    Bytes bytes;
    std::vector<std::size_t> starts; // where the intact frames lie
    Bytes intact;                    // those frames back to back
};

Damaged MakeDamaged() {
    const Bytes f = Frames(4, 9);
    Damaged d;
    auto add = [&](const Bytes& part, bool frame) {
        if (frame) {
            d.starts.push_back(d.bytes.size());
            d.intact.insert(d.intact.end(), part.begin(), part.end());
        }
        d.bytes.insert(d.bytes.end(), part.begin(), part.end());
    };
    add(Garbage(7001), false);
    add(Slice(f, 0, 144000), true);
    add(Slice(f, 144000, 144000), true); // right behind the previous one
    add(Garbage(300000, 0x55), false);   // more than a window of garbage
    add(Slice(f, 288000, 90000), false); // cut short
    add(Slice(f, 432000, 144000), true);
    add(Garbage(33), false);
    add(Slice(f, 0, 143999), false); // partial frame at the end
    return d;
}

TEST_F(ScanPassTest, RestoreOfRawDvIsTheInputPatched) {
    const Bytes frames = Frames(3);
    Input("clip.dv", frames);
    SetOptions(Both);
    w.restore = true;
    w.ClickStart(); // save dialog cancelled: the default name is used
    EXPECT_EQ(w.saveFileName, "clip_out.dv");
    EXPECT_EQ(Read("clip_out.dv"), Patched(frames, EveryFrame(3), TenHours, Both));
    EXPECT_EQ(w.labels,
              (std::vector<std::string>{"Кадр номер 1", "Кадр номер 2", "Кадр номер 3", Done(3)}));
    EXPECT_TRUE(w.AllIdle());
    EXPECT_FALSE(w.enabled[Control::CheckBoxInplace]); // still restore mode
}

TEST_F(ScanPassTest, EachModeOverADamagedStream) {
    const Damaged d = MakeDamaged();
    const Bytes patchedInput = Patched(d.bytes, d.starts, TenHours, Both);
    SetOptions(Both);

    Input("cap.avi", d.bytes);
    w.restore = true;
    ConfirmOutput("restored.dv");
    w.ClickStart();
    EXPECT_EQ(Read("restored.dv"), Patched(d.intact, EveryFrame(3), TenHours, Both));
    EXPECT_EQ(w.label(), Done(3));

    w.restore = false;
    ConfirmOutput("copy.avi");
    w.ClickStart();
    EXPECT_EQ(Read("copy.avi"), patchedInput);
    EXPECT_EQ(w.label(), Done(3));

    w.inplace = true;
    w.ClickStart();
    EXPECT_EQ(Read("cap.avi"), patchedInput);
    EXPECT_EQ(w.label(), Done(3));
    EXPECT_EQ(w.saveDialogShown, 2);
}

TEST_F(ScanPassTest, LabelCountsFramesFound) {
    Input("clip.avi", Concat({Garbage(200000), Frames(1), Garbage(10)}));
    ConfirmOutput("out.avi");
    w.ClickStart();
    // Windows at 0 (no frame: 144000 on), at 144000 (frame at 56000), then the 10-byte tail.
    EXPECT_EQ(w.labels,
              (std::vector<std::string>{"Кадр номер 0", "Кадр номер 1", "Кадр номер 1", Done(1)}));
    const std::int64_t size = 200000 + 144000 + 10;
    EXPECT_EQ(w.positions, (std::vector<std::int64_t>{144000 * 100 / size, 344000 * 100 / size,
                                                      488000 * 100 / size}));
}

TEST_F(ScanPassTest, NoFrameAtAllCopiesExactlyEvenAfterADvRun) {
    // A DV run first leaves frames in the shared buffer; they must not leak into the copy.
    Input("first.dv", Frames(2));
    w.restore = true;
    ConfirmOutput("first_out.dv");
    w.ClickStart();
    w.restore = false;

    for (std::size_t size : {std::size_t{143999}, std::size_t{144000}, std::size_t{300001}}) {
        const Bytes plain = Garbage(size, 0x77);
        Input("plain.bin", plain);
        ConfirmOutput("plain_out.bin");
        w.ClickStart();
        EXPECT_EQ(Read("plain_out.bin"), plain) << size;
        EXPECT_EQ(w.label(), Done(0));
    }
}

TEST_F(ScanPassTest, ShorterThanAFrame) {
    const Bytes small = Frames(1);
    const Bytes partial = Slice(small, 0, 143999);
    Input("short.avi", partial);
    ConfirmOutput("copy.avi");
    w.ClickStart();
    EXPECT_EQ(Read("copy.avi"), partial);
    w.restore = true;
    ConfirmOutput("restored.dv");
    w.ClickStart();
    EXPECT_EQ(Read("restored.dv"), Bytes{});
    EXPECT_EQ(w.label(), Done(0));
}

TEST_F(ScanPassTest, CancelFinishesTheWindowThenDeletesOrKeeps) {
    const Bytes frames = Frames(6);
    Input("clip.avi", frames);
    SetOptions(Both);
    w.onProcessMessages = [&](int step) {
        if (step == 3) {
            w.ClickStart();
        }
    };
    for (bool restore : {false, true}) {
        w.restore = restore;
        w.processMessagesCount = 0;
        ConfirmOutput("out");
        w.ClickStart();
        EXPECT_FALSE(Exists(dir.file("out")));
        EXPECT_EQ(w.label(), "Операция отменена");
        EXPECT_EQ(w.processMessagesCount, 3);
    }
    w.restore = false;
    w.inplace = true;
    w.processMessagesCount = 0;
    w.ClickStart();
    EXPECT_EQ(Read("clip.avi"),
              Concat({Patched(Slice(frames, 0, 3 * 144000), EveryFrame(3), TenHours, Both),
                      Slice(frames, 3 * 144000, 3 * 144000)}));
    EXPECT_TRUE(w.AllIdle());
}

} // namespace
