#include "tests/run/runfixture.h"
#include "tests/support/ffmpeg.h"
#include "tests/support/fileholder.h"
#include "tests/support/runmodel.h"

#include <random>
#include <sys/stat.h>

namespace {

using testdv::RunMode;

class BadInputsTest : public RunTest {
protected:
    // A fresh window with an input that holds `bytes`, in `mode`, output confirmed as "out".
    void Prepare(const std::string& name, const Bytes& bytes, RunMode mode) {
        w = ScriptedWindow();
        Input(name, bytes);
        SetOptions(Both);
        w.restore = mode == RunMode::Restore;
        w.inplace = mode == RunMode::InPlace;
        if (!w.inplace) {
            ConfirmOutput("out");
        }
    }
};

Bytes RandomBytes(std::size_t n) {
    std::mt19937 random(20240611);
    Bytes bytes(n);
    for (std::uint8_t& b : bytes) {
        b = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

Bytes NtscDv(const TempDir& dir) {
    const std::string path = dir.file("ntsc_src.dv");
    return testdv::EncodeDv(path, 5, testdv::DvSystem::Ntsc525) ? testdv::ReadFile(path) : Bytes{};
}

constexpr RunMode Modes[] = {RunMode::Copy, RunMode::Restore, RunMode::InPlace};

// Files that hold no 625/50 frame. Searched, they yield none: a copy is the input exactly,
// restore writes nothing, in place changes nothing. Taken frame by frame as .dv, each whole
// 144000 bytes is reported as an error in DV and still patched and written.
TEST_F(BadInputsTest, ContentWithoutAPalFrame) {
    struct Case {
        const char* what;
        Bytes bytes;
        int wholeFrames; // 144000-byte pieces that the frame pass reports and patches
    };
    const Bytes ntsc = NtscDv(dir);
    ASSERT_EQ(ntsc.size(), 5u * 120000);
    const Case cases[] = {
        {"empty", {}, 0},
        {"1 byte", Garbage(1), 0},
        {"143999 bytes", Garbage(143999), 0},
        {"144000 bytes", Garbage(144000), 1},
        {"144001 bytes", Garbage(144001), 1},
        {"zeros", Bytes(300000, 0), 2},
        {"random bytes", RandomBytes(500000), 3},
        {"525/60 DV by ffmpeg", ntsc, 4},
    };
    for (const Case& c : cases) {
        for (RunMode mode : Modes) {
            for (const char* name : {"in.avi", "in.dv"}) {
                const bool scan = std::string(name) == "in.avi" || mode == RunMode::Restore;
                SCOPED_TRACE(std::string(c.what) + ", " + name + ", mode " +
                             std::to_string(static_cast<int>(mode)));
                Prepare(name, c.bytes, mode);
                w.ClickStart();
                EXPECT_TRUE(w.AllIdle());
                const Bytes got = mode == RunMode::InPlace ? Read(name) : Read("out");
                if (scan) {
                    EXPECT_TRUE(w.errors.empty());
                    EXPECT_EQ(w.label(), Done(0));
                    EXPECT_EQ(got, mode == RunMode::Restore ? Bytes{} : c.bytes);
                    continue;
                }
                EXPECT_EQ(w.errors, std::vector<std::string>(c.wholeFrames, "Ошибка в DV"));
                EXPECT_EQ(w.label(), Done(c.wholeFrames));
                EXPECT_EQ(got, testdv::RunModel(c.bytes, false, mode, TenHours, Both).Result());
            }
        }
    }
}

// Where the input or the output is the trouble, in every mode.
TEST_F(BadInputsTest, InputsAndOutputsThatCannotBeUsed) {
    enum class Expect {
        Nothing,           // not a regular file: the run ends at once, nothing said or done
        InputUnopenable,   // "cannot open the input", after the output was created (not in place)
        OutputUncreatable, // "cannot open the output" (in place has none and just runs)
        OutputIsInput,     // the save dialog comes back until another name is chosen
    };
    struct Case {
        const char* what;
        std::string input;
        std::vector<std::string> outputs; // save dialog answers, in turn
        Expect expect;
    };
    const Bytes frames = Frames(2);
    const std::string clip = Input("clip.avi", frames);
    const std::string fifo = dir.file("pipe.dv");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::symlink(clip.c_str(), dir.file("sym.avi").c_str()), 0);
    ASSERT_EQ(::link(clip.c_str(), dir.file("hard.avi").c_str()), 0);
    const std::string locked = Input("locked.avi", frames);
    const FileHolder holder(locked, Hold::Exclusive);
    ASSERT_TRUE(holder.holding());
    const std::string out = dir.file("out");

    const Case cases[] = {
        {"a folder", dir.path(), {out}, Expect::Nothing},
        {"a FIFO", fifo, {out}, Expect::Nothing},
        {"/dev/zero", "/dev/zero", {out}, Expect::Nothing},
        {"a name that does not exist", dir.file("missing.avi"), {out}, Expect::Nothing},
        {"held by another process", locked, {out}, Expect::InputUnopenable},
        {"output folder missing", clip, {dir.file("no/such/out")}, Expect::OutputUncreatable},
        {"output is the input", clip, {clip, out}, Expect::OutputIsInput},
        {"output is a symbolic link to it",
         clip,
         {dir.file("sym.avi"), out},
         Expect::OutputIsInput},
        {"output is a hard link to it", clip, {dir.file("hard.avi"), out}, Expect::OutputIsInput},
    };
    for (const Case& c : cases) {
        for (RunMode mode : Modes) {
            SCOPED_TRACE(std::string(c.what) + ", mode " + std::to_string(static_cast<int>(mode)));
            w = ScriptedWindow();
            testdv::WriteFile(clip, frames);
            ::unlink(out.c_str());
            w.fileName = c.input;
            SetOptions(Both);
            w.restore = mode == RunMode::Restore;
            w.inplace = mode == RunMode::InPlace;
            w.saveAnswers.assign(c.outputs.begin(), c.outputs.end());
            w.ClickStart();
            EXPECT_TRUE(w.AllIdle());
            EXPECT_TRUE(w.warnings.empty());
            const bool inPlace = mode == RunMode::InPlace;
            switch (c.expect) {
            case Expect::Nothing:
                EXPECT_TRUE(w.log.empty());
                EXPECT_TRUE(w.labels.empty());
                EXPECT_FALSE(Exists(out));
                break;
            case Expect::InputUnopenable:
                EXPECT_EQ(w.errors, (std::vector<std::string>{"Не удалось открыть входной файл"}));
                EXPECT_TRUE(w.labels.empty());
                EXPECT_EQ(w.saveDialogShown, inPlace ? 0 : 1);
                if (!inPlace) {
                    EXPECT_EQ(testdv::ReadFile(out), Bytes{}); // created, and left empty
                }
                EXPECT_EQ(testdv::ReadFile(locked), frames);
                break;
            case Expect::OutputUncreatable:
                if (inPlace) {
                    EXPECT_EQ(w.label(), Done(2));
                    break;
                }
                EXPECT_EQ(w.errors, (std::vector<std::string>{"Не удалось открыть выходной файл"}));
                EXPECT_TRUE(w.labels.empty());
                EXPECT_EQ(testdv::ReadFile(clip), frames);
                break;
            case Expect::OutputIsInput:
                EXPECT_EQ(w.label(), Done(2));
                if (inPlace) {
                    EXPECT_EQ(w.saveDialogShown, 0);
                    break;
                }
                EXPECT_EQ(w.saveDialogShown, 2);
                EXPECT_EQ(testdv::ReadFile(clip), frames);
                EXPECT_EQ(testdv::ReadFile(out), Patched(frames, EveryFrame(2), TenHours, Both));
                break;
            }
        }
    }
}

} // namespace
