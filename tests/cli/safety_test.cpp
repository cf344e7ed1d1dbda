// The inputs an archive is full of, and what fix must leave on the disk for each of them, byte
// for byte: nothing written over a picture, nothing called a success that is none.

#include "engine/framepatch.h"
#include "engine/timecode.h"
#include "tests/cli/cliinputs.h"
#include "tests/support/dvbuilder.h"
#include "tests/support/ffmpeg.h"
#include "tests/support/paths.h"
#include "tests/support/scriptedwindow.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>

namespace {

constexpr const char* StartTimecode = "10:00:00:00";
constexpr int FramesBeforeGlitch = 2;
constexpr std::size_t GlitchBytes = 5000;

const Bytes& NtscClip() {
    static const Bytes clip = [] {
        TempDir folder;
        const std::string name = folder.file("ntsc.dv");
        EXPECT_TRUE(testdv::EncodeDv(name, ClipFrames, testdv::DvSystem::Ntsc525));
        return testdv::ReadFile(name);
    }();
    return clip;
}

// The clip with stray bytes after its first frames, as a capture glitch leaves them: every
// frame after them is out of step.
Bytes OutOfStep() {
    const Bytes& clip = Clip("dv");
    const std::size_t glitchAt = FramesBeforeGlitch * FrameBytes;
    Bytes bytes(clip.size() + GlitchBytes, 0x3C);
    std::memcpy(bytes.data(), clip.data(), glitchAt);
    std::memcpy(bytes.data() + glitchAt + GlitchBytes, clip.data() + glitchAt,
                clip.size() - glitchAt);
    return bytes;
}

// `bytes` with its first `frames` frames patched as a fix from StartTimecode patches them.
Bytes PatchedFront(Bytes bytes, int frames) {
    const PatchOptions options{true, AspectChoice::Unchanged, false};
    const std::int32_t start = TimecodeToFrames(StartTimecode);
    for (int i = 0; i < frames; ++i) {
        dv::PatchRecognisedFrameBytes(bytes.data() + i * FrameBytes, FramesToTimecode(start + i),
                                      options);
    }
    return bytes;
}

// Whole 144000-byte pieces only, as the frame pass writes a raw file's copy.
Bytes WholeFrames(Bytes bytes) {
    bytes.resize(bytes.size() / FrameBytes * FrameBytes);
    return bytes;
}

using Files = std::map<std::string, Bytes>;

struct HarmCase {
    const char* name;
    Files before;
    std::vector<std::string> args; // after "fix --timecode StartTimecode"
    int exitCode;
    std::string stderrHas;
    Files after; // the whole folder afterwards
};

std::vector<HarmCase> HarmCases() {
    const Bytes step = OutOfStep();
    const Bytes& clip = Clip("dv");
    const Bytes& ntsc = NtscClip();
    const Bytes text = {'n', 'o', 't', 'e', 's', '\n'};
    const Bytes fixedClip = PatchedFront(clip, ClipFrames);
    return {
        {"OutOfStepCopyStops",
         {{"step.dv", step}},
         {"step.dv"},
         1,
         "failed: frame 2 at byte 288000 fails the frame test; nothing was written (--restore",
         {{"step.dv", step}}},
        {"OutOfStepInPlaceStops",
         {{"step.dv", step}},
         {"--in-place", "step.dv"},
         1,
         "the frames before it are fixed, nothing from it on was touched",
         {{"step.dv", PatchedFront(step, FramesBeforeGlitch)}}},
        {"OutOfStepCopiedUnchanged",
         {{"step.dv", step}},
         {"--bad-frames", "copy", "step.dv"},
         0,
         "frame 24 at byte 3456000 fails the frame test; copied unchanged",
         {{"step.dv", step}, {"step_out.dv", WholeFrames(PatchedFront(step, FramesBeforeGlitch))}}},
        {"OutOfStepLeftAloneInPlace",
         {{"step.dv", step}},
         {"--bad-frames", "copy", "--in-place", "step.dv"},
         0,
         "(23 fail the frame test), completed",
         {{"step.dv", PatchedFront(step, FramesBeforeGlitch)}}},
        {"NtscRawRefused",
         {{"ntsc.dv", ntsc}},
         {"--in-place", "ntsc.dv"},
         1,
         "failed: refused: 525/60 DV, which Reeltune does not change",
         {{"ntsc.dv", ntsc}}},
        // Its bytes read as 625/50 packs hold no dates: no move of them is planned or shown,
        // and none refuses the batch as out of range.
        {"NtscRawRefusedWithoutADateMove",
         {{"ntsc.dv", ntsc}},
         {"--recording-shift", "+3600", "ntsc.dv"},
         1,
         "ntsc_out.dv: 0 frames, failed: refused: 525/60 DV, which Reeltune does not change\n",
         {{"ntsc.dv", ntsc}}},
        {"NtscRawRefusedForAnyDateMove",
         {{"ntsc.dv", ntsc}},
         {"--recording-shift", "+160000000", "ntsc.dv"},
         1,
         "ntsc_out.dv: 0 frames, failed: refused: 525/60 DV, which Reeltune does not change\n",
         {{"ntsc.dv", ntsc}}},
        {"NtscSearchedHasNoFrames",
         {{"ntsc.mov", ntsc}},
         {"--restore", "ntsc.mov"},
         1,
         "failed: no 625/50 DV frames found (25 525/60 frames passed by)",
         {{"ntsc.mov", ntsc}}},
        {"TextHasNoFrames",
         {{"notes.txt", text}},
         {"notes.txt"},
         1,
         "notes.txt -> notes_out.txt: 0 frames, failed: no 625/50 DV frames found",
         {{"notes.txt", text}}},
        {"EmptyHasNoFrames",
         {{"empty.dv", {}}},
         {"empty.dv"},
         1,
         "failed: no 625/50 DV frames found",
         {{"empty.dv", {}}}},
        {"TwoInputsOneOutput",
         {{"a/tape.dv", clip}, {"b/tape.dv", step}, {"out/tape_out.dv", text}},
         {"--force", "--output-dir", "out", "a/tape.dv", "b/tape.dv"},
         1,
         "b/tape.dv -> out/tape_out.dv: 0 frames, failed: refused: out/tape_out.dv is written by "
         "an earlier file of this run",
         {{"a/tape.dv", clip}, {"b/tape.dv", step}, {"out/tape_out.dv", fixedClip}}},
        {"OutputIsAnotherInput",
         {{"x.dv", clip}, {"x_out.dv", clip}},
         {"--force", "x.dv", "x_out.dv"},
         1,
         "x.dv -> x_out.dv: 0 frames, failed: refused: the output x_out.dv is another input",
         {{"x.dv", clip}, {"x_out.dv", clip}}}, // x_out.dv is x.dv's output: not fixed again
    };
}

class SafetyTest : public CliTest {
protected:
    void Put(const Files& files) const {
        for (const auto& [name, bytes] : files) {
            std::filesystem::create_directories(PathOf(Path(name)).parent_path());
            Write(name, bytes);
        }
    }
    // Every file under the folder with its bytes.
    Files Disk() const {
        Files files;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(PathOf(dir.path()))) {
            if (entry.is_regular_file()) {
                const std::string name =
                    Utf8Of(std::filesystem::relative(entry.path(), PathOf(dir.path())));
                files[name] = Read(name);
            }
        }
        return files;
    }
    void Clear() const {
        for (const auto& entry : std::filesystem::directory_iterator(PathOf(dir.path()))) {
            std::filesystem::remove_all(entry.path());
        }
    }
};

std::vector<std::string> NamesOf(const Files& files) {
    std::vector<std::string> names;
    for (const auto& entry : files) {
        names.push_back(entry.first);
    }
    return names;
}

TEST_F(SafetyTest, HarmfulInputsLeaveOnlyWhatIsRight) {
    for (const HarmCase& c : HarmCases()) {
        SCOPED_TRACE(c.name);
        Clear();
        Put(c.before);
        std::vector<std::string> args = {"fix", "--timecode", StartTimecode};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = Cli(args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.stderrHas), std::string::npos) << run.err;
        const Files after = Disk();
        ASSERT_EQ(NamesOf(after), NamesOf(c.after)) << run.err;
        for (const auto& [name, bytes] : c.after) {
            EXPECT_TRUE(after.at(name) == bytes) << name;
        }
    }
}

// A tape's timecode runs from 00:00:00:00 to 23:59:59:24; anything else is a typing error, and
// nothing is opened for it.
TEST_F(SafetyTest, TimecodesOutOfRangeAreBadUsage) {
    Write("clip.dv", Clip("dv"));
    for (const char* timecode :
         {"24:00:00:00", "99:99:99:99", "00:60:00:00", "00:00:60:00", "00:00:00:25"}) {
        SCOPED_TRACE(timecode);
        const CliRun run = Cli({"fix", "--timecode", timecode, "clip.dv"});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("--timecode"), std::string::npos) << run.err;
        EXPECT_EQ(Listing(), std::vector<std::string>{"clip.dv"});
    }
    EXPECT_EQ(Cli({"fix", "--timecode", "23:59:59:24", "clip.dv"}).exitCode, 0);
}

// Nothing to change, or 525/60 frames left out: the file completes, and even -q says so.
TEST_F(SafetyTest, WarningsShowThroughQuiet) {
    Bytes mixed = NtscClip();
    mixed.insert(mixed.end(), Clip("dv").begin(), Clip("dv").end());
    Write("mixed.mov", mixed);
    const CliRun run = Cli({"fix", "-q", "--aspect", "keep", "mixed.mov"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.errLines(),
              (std::vector<std::string>{
                  "mixed.mov: warning: 25 525/60 frames passed by and left out",
                  "mixed.mov: warning: nothing to change: no --timecode and --aspect keep"}));
    EXPECT_TRUE(Read("mixed_out.mov") == mixed);
}

// --bad-frames patch is the window's run: its frames that fail the frame test patched and
// written, byte for byte what the window writes after its "Ошибка в DV" dialogs.
TEST_F(SafetyTest, PatchWritesTheWindowsBytes) {
    const Bytes step = OutOfStep();
    Write("step.dv", step);
    const CliRun run = Cli({"fix", "--bad-frames", "patch", "--timecode", StartTimecode, "--aspect",
                            "16:9", "step.dv"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("25 frames (23 fail the frame test), completed"), std::string::npos)
        << run.err;

    TempDir folder;
    testdv::WriteFile(folder.file("step.dv"), step);
    ScriptedWindow w;
    w.fileName = folder.file("step.dv");
    w.tcCorrect = true;
    w.startTC = StartTimecode;
    w.aspect = AspectChoice::Wide16x9;
    w.saveAnswers.push_back(folder.file("step_out.dv"));
    w.ClickStart();
    EXPECT_EQ(w.errors.size(), 23u);
    EXPECT_TRUE(Read("step_out.dv") == testdv::ReadFile(folder.file("step_out.dv")));
}

} // namespace
