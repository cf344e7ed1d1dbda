/*
 * Drives whole runs through a scripted window on file services that fail one chosen call, then
 * checks what the user sees and what is left on the disk. RunWithFault sets up each faulty run and
 * returns the input's path, so a case can check afterwards that the input is untouched. Each test
 * loops over its cases and rebuilds the window first, so nothing from one case carries into the
 * next. The cases cover empty inputs, files that are not regular, failed writes, seeks, closes and
 * reads, and timecodes past 99 hours.
 */
#include "tests/run/runfixture.h"
#include "tests/support/faultyfiles.h"
#include "tests/support/nonregularfiles.h"

namespace {

using Fault = FaultyFiles::Fault;

// Fixture with one helper that holds the setup every fault case repeats; results stay in the
// inherited window w, so callers read them from w once the helper returns.
class FaultsTest : public RunTest {
protected:
    // A fresh window over `input` with timecode and 16:9, run on file services with `fault`;
    // copy and restore write to "out".
    std::string RunWithFault(const char* name, const Bytes& input, bool restore, bool inplace,
                             Fault fault, int nth) {
        // A new window drops the previous case's flags, labels and errors, so the assertions that
        // follow see only this run.
        w = ScriptedWindow();
        const std::string path = Input(name, input);
        w.restore = restore;
        w.inplace = inplace;
        SetOptions(Both);
        ConfirmOutput("out");
        // The faulty services fail the nth call of the chosen kind and live only for this run, so
        // the next run counts its calls from zero again.
        FaultyFiles files(fault, nth);
        w.ClickStart(files);
        return path;
    }
};

TEST_F(FaultsTest, EmptyInputEndsNormallyInEveryMode) {
    struct Case {
        const char* name;
        bool restore;
        bool inplace;
    };
    for (const Case& c :
         {Case{"e.dv", false, false}, Case{"e.avi", false, false}, Case{"e.dv", true, false},
          Case{"e.dv", false, true}, Case{"e.avi", false, true}}) {
        w = ScriptedWindow();
        Input(c.name, {});
        w.restore = c.restore;
        w.inplace = c.inplace;
        ConfirmOutput("out");
        w.ClickStart();
        // An empty file ends as done with zero frames and no error in copy, restore and in place
        // alike.
        EXPECT_EQ(w.label(), Done(0)) << c.name;
        EXPECT_TRUE(w.errors.empty()) << c.name;
        EXPECT_TRUE(w.AllIdle()) << c.name;
        // In place there is no separate output; copy and restore must still leave an empty file
        // named out, not no file at all.
        if (!c.inplace) {
            EXPECT_EQ(Read("out"), Bytes{}) << c.name;
        }
    }
}

TEST_F(FaultsTest, OnlyRegularFilesAreInputs) {
    const NonRegularFiles nonRegular(dir);
    for (const std::string& name : nonRegular.names()) {
        w = ScriptedWindow();
        w.fileName = name;
        w.ClickStart(); // would block on the FIFO, or never end on /dev/zero
        // An empty log and no label mean the run was refused before any dialog or frame step.
        EXPECT_TRUE(w.log.empty()) << name;
        EXPECT_TRUE(w.labels.empty()) << name;
        EXPECT_TRUE(w.AllIdle()) << name;
    }
}

// Reads, writes and seeks counted over a whole run: the input's length is one seek, the first
// read another, then each step reads the input where the step before left it, and writes once
// (in place: seeks back and writes).
TEST_F(FaultsTest, AFailedWriteOrSeekIsReportedAndTheResultDiscarded) {
    struct Case {
        const char* name;
        bool inplace;
        bool restore;
        Fault fault;
        int nth;
    };
    // With the counting described above, Seek 1 is the seek for the input's length, Seek 2 the one
    // before the first read, and Write 2 the second step's write.
    const Case cases[] = {
        {"c.dv", false, false, Fault::Write, 2},      {"c.dv", false, false, Fault::ShortWrite, 1},
        {"c.dv", false, false, Fault::Seek, 2},       {"c.avi", false, false, Fault::Write, 2},
        {"c.avi", false, true, Fault::ShortWrite, 2}, {"c.avi", false, false, Fault::Seek, 1},
        {"c.dv", false, false, Fault::Close, 2}, // the output's close: writes were lost
        {"c.avi", false, true, Fault::Close, 2},
    };
    const Bytes frames = Frames(3);
    for (const Case& c : cases) {
        const std::string input = RunWithFault(c.name, frames, c.restore, false, c.fault, c.nth);
        // Every write-side fault in copy or restore gives this single output-write error, removes
        // the partial output and leaves the input as it was.
        EXPECT_EQ(w.errors, (std::vector<std::string>{"Не удалось записать выходной файл"}))
            << c.name;
        EXPECT_TRUE(NamesStarting("out").empty()) << c.name;
        EXPECT_EQ(w.label(), "Операция прервана") << c.name;
        EXPECT_EQ(testdv::ReadFile(input), frames) << c.name;
        EXPECT_TRUE(w.AllIdle()) << c.name;
    }
}

TEST_F(FaultsTest, AFailedWriteInPlaceKeepsWhatWasWritten) {
    const Bytes frames = Frames(3);
    for (const char* name : {"c.dv", "c.avi"}) {
        const std::string input = RunWithFault(name, frames, false, true, Fault::Write, 2);
        EXPECT_EQ(w.errors, (std::vector<std::string>{"Не удалось записать входной файл"})) << name;
        EXPECT_EQ(w.label(), "Операция прервана") << name;
        // The second write failed, so only the first 144000 bytes (the first frame) carry the
        // patch; the next 288000 bytes from offset 144000, the two frames after it, are as they
        // were read.
        const Bytes expected =
            Concat({Patched(Slice(frames, 0, 144000), EveryFrame(1), TenHours, Both),
                    Slice(frames, 144000, 288000)});
        EXPECT_EQ(testdv::ReadFile(input), expected) << name;
    }
}

TEST_F(FaultsTest, ALostWriteReportedAtCloseInPlaceIsNotASuccess) {
    RunWithFault("c.dv", Frames(2), false, true, Fault::Close, 1);
    // Close 1 fails the first close, and the run treats that as a failed input write rather than a
    // success.
    EXPECT_EQ(w.errors, (std::vector<std::string>{"Не удалось записать входной файл"}));
    EXPECT_EQ(w.label(), "Операция прервана");
    EXPECT_TRUE(w.AllIdle());
}

TEST_F(FaultsTest, AFailedReadKeepsTheSalvageSoFar) {
    const Bytes frames = Frames(4);
    struct Case {
        const char* name;
        bool restore;
        Bytes kept;
    };
    const Case cases[] = {
        {"c.dv", false, Patched(Slice(frames, 0, 288000), EveryFrame(2), TenHours, Both)},
        {"c.avi", true, Patched(Slice(frames, 0, 288000), EveryFrame(2), TenHours, Both)},
    };
    for (const Case& c : cases) {
        // Read 3 fails at the start of the third step, so two steps are complete: out keeps their
        // 288000 patched bytes and the label counts 2 frames.
        const std::string input = RunWithFault(c.name, frames, c.restore, false, Fault::Read, 3);
        EXPECT_EQ(w.errors, (std::vector<std::string>{"Ошибка чтения входного файла"})) << c.name;
        EXPECT_EQ(Read("out"), c.kept) << c.name;
        EXPECT_EQ(w.label(), "Операция прервана. Обработано 2 кадров") << c.name;
        EXPECT_EQ(testdv::ReadFile(input), frames) << c.name;
        EXPECT_TRUE(w.AllIdle()) << c.name;
    }
}

TEST_F(FaultsTest, TimecodesFromAHundredHoursOn) {
    const Bytes frames = Frames(2);
    Input("clip.dv", frames);
    SetOptions({true, AspectChoice::Unchanged}, "99:99:99:99"); // 100:40:42:24, then 100:40:43:00
    ConfirmOutput("out.dv");
    w.ClickStart();
    const Bytes out = Read("out.dv");
    auto pack = [&](int frame) {
        // Each frame starts 144000 bytes after the one before, and the five-byte pack sits at the
        // same offset inside every frame, so frames 0 and 1 are read the same way.
        const std::size_t at = frame * 144000 + testdv::BlockOffset(6, 2) + 3 + 8 * 5 + 3;
        return Slice(out, at, 5);
    };
    EXPECT_EQ(pack(0), (Bytes{0x13, 0x24, 0x42, 0x40, 0x00}));
    EXPECT_EQ(pack(1), (Bytes{0x13, 0x00, 0x43, 0x40, 0x00}));
}

} // namespace
