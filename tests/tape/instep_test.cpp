// Raw DV whose frames go out of step: a capture glitch leaves 1000 stray bytes after frame 200
// of 250. Info, split and merge read on from the next whole frame and lose none.

#include "engine/dvlayout.h"
#include "run/systemfileservices.h"
#include "tape/examine/examinefile.h"
#include "tape/merge/mergerun.h"
#include "tape/split/splitfile.h"
#include "tests/support/dvbuilder.h"
#include "tests/support/ffmpeg.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int TapeFrames = 250;
constexpr int GlitchAfter = 200;
constexpr std::int64_t StrayBytes = 1000;
// The byte at which the stray bytes are inserted: the start of frame 200.
constexpr std::int64_t GlitchOffset = GlitchAfter * dv::FrameSize;

// A linear congruential generator; each byte is the top 8 bits of the state. The same seed always
// gives the same bytes.
Bytes Noise(std::size_t count, std::uint32_t seed) {
    Bytes bytes(count);
    for (std::uint8_t& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return bytes;
}

class InStepTest : public ::testing::Test {
protected:
    // The tape is encoded once per suite. The glitched copy is frames 0–199, then 1000 noise
    // bytes, then frames 200–249, for 250 × FrameSize + 1000 bytes in all. The TempDir goes out of
    // scope here, so only the in-memory bytes remain.
    static void SetUpTestSuite() {
        TempDir dir;
        ASSERT_TRUE(testdv::EncodeDv(dir.file("tape.dv"), TapeFrames));
        tape = new Bytes(testdv::ReadFile(dir.file("tape.dv")));
        // The offsets below hold only if the encoder wrote exactly 250 whole frames.
        ASSERT_EQ(tape->size(), static_cast<std::size_t>(TapeFrames * dv::FrameSize));
        glitched = new Bytes(tape->begin(), tape->begin() + GlitchOffset);
        const Bytes stray = Noise(StrayBytes, 7);
        glitched->insert(glitched->end(), stray.begin(), stray.end());
        glitched->insert(glitched->end(), tape->begin() + GlitchOffset, tape->end());
    }
    static void TearDownTestSuite() {
        delete tape;
        delete glitched;
    }

    static Bytes* tape;
    static Bytes* glitched;
    TempDir dir;
    SystemFileServices files;
};

Bytes* InStepTest::tape = nullptr;
Bytes* InStepTest::glitched = nullptr;

// Exactly one warning must be reported: OutOfStep in the given file, at the glitch offset,
// spanning all the stray bytes.
void ExpectOneGlitch(const TapeOutcome& outcome, const std::string& file) {
    ASSERT_EQ(outcome.warnings.size(), 1u);
    const TapeWarning& w = outcome.warnings[0];
    EXPECT_EQ(w.kind, TapeWarning::Kind::OutOfStep);
    EXPECT_EQ(w.file, file);
    EXPECT_EQ(w.offset, GlitchOffset);
    EXPECT_EQ(w.bytes, StrayBytes);
}

TEST_F(InStepTest, ExamineCountsEveryFrameAndNoDamage) {
    testdv::WriteFile(dir.file("g.dv"), *glitched);
    std::int64_t rows = 0, lastOffset = -1;
    const ExamineOutcome o =
        Examine({dir.file("g.dv")}, files, TapeContext{}, [&](const FrameRow& row) {
            ++rows;
            lastOffset = row.place.offset;
            EXPECT_TRUE(row.passesTest) << row.place.frame;
        });
    ASSERT_EQ(o.result, TapeResult::Completed) << o.message;
    EXPECT_EQ(o.report.frames, TapeFrames);
    EXPECT_EQ(rows, TapeFrames);
    // The last frame, frame 249, starts after the stray bytes: 249 × FrameSize + 1000.
    EXPECT_EQ(lastOffset, (TapeFrames - 1) * dv::FrameSize + StrayBytes);
    EXPECT_EQ(o.report.failedTest.total, 0);
    // The stray bytes are counted as lying outside frames, not as damage or breaks.
    EXPECT_EQ(o.report.bytesOutside, StrayBytes);
    EXPECT_EQ(o.report.breaks.total, 0);
    EXPECT_EQ(o.report.aspects.total, 1);
    EXPECT_EQ(o.damage.damagedFrames, 0);
    EXPECT_EQ(o.damage.videoBlocksConcealed, 0);
    EXPECT_EQ(o.damage.spans.total, 0);
    ExpectOneGlitch(o, dir.file("g.dv"));
}

TEST_F(InStepTest, SplitWritesEveryFrame) {
    testdv::WriteFile(dir.file("g.dv"), *glitched);
    SplitRequest request{dir.file("g.dv"), {}};
    request.settings.outputDir = dir.path();
    SplitBuffers buffers;
    const SplitResult r = SplitFile(request, files, buffers, TapeContext{});
    ASSERT_EQ(r.result, TapeResult::Completed) << r.message;
    EXPECT_EQ(r.frames, TapeFrames);
    EXPECT_EQ(r.skippedBytes, StrayBytes);
    Bytes parts;
    for (const SplitPart& p : r.parts) {
        const Bytes part = testdv::ReadFile(p.output);
        parts.insert(parts.end(), part.begin(), part.end());
    }
    // The parts joined must be the unglitched tape: the stray bytes dropped, with no frame lost or
    // doubled.
    EXPECT_TRUE(parts == *tape) << parts.size() / dv::FrameSize << " frames in the parts";
    ExpectOneGlitch(r, dir.file("g.dv"));
}

TEST_F(InStepTest, MergeOfTwoGlitchedPassesWritesEveryFrame) {
    testdv::WriteFile(dir.file("a.dv"), *glitched);
    testdv::WriteFile(dir.file("b.dv"), *glitched);
    MergeRequest request;
    request.passes = {dir.file("a.dv"), dir.file("b.dv")};
    request.output = dir.file("out.dv");
    const MergeResult r = RunMerge(request, files, TapeContext{}, nullptr);
    ASSERT_EQ(r.result, TapeResult::Completed) << r.message;
    EXPECT_EQ(r.summary.frames, TapeFrames);
    EXPECT_EQ(r.summary.missingBetween, 0);
    EXPECT_TRUE(testdv::ReadFile(dir.file("out.dv")) == *tape);
    // Both passes are the same glitched file, so there is one warning per pass, the second naming
    // b.dv.
    ASSERT_EQ(r.warnings.size(), 2u);
    EXPECT_EQ(r.warnings[1].file, dir.file("b.dv"));
    ASSERT_EQ(r.summary.passes[0].outOfStep.size(), 1u);
    EXPECT_EQ(r.summary.passes[0].outOfStep[0].bytes, StrayBytes);
}

// Frames that fail the frame test in step (a zero frame, as capture programs write for a lost
// one) stay where they are: the walk moves on only where the next whole frame is elsewhere.
TEST_F(InStepTest, AFrameBrokenInStepIsNoGlitch) {
    // A 30-frame file in which frames 10 and 11 are all zeros.
    Bytes file(tape->begin(), tape->begin() + 30 * dv::FrameSize);
    std::fill(file.begin() + 10 * dv::FrameSize, file.begin() + 12 * dv::FrameSize, 0);
    testdv::WriteFile(dir.file("z.dv"), file);
    const ExamineOutcome o = Examine({dir.file("z.dv")}, files, TapeContext{}, {});
    ASSERT_EQ(o.result, TapeResult::Completed) << o.message;
    EXPECT_EQ(o.report.frames, 30);
    EXPECT_EQ(o.report.failedTest.total, 2);
    EXPECT_TRUE(o.warnings.empty());
}

TEST_F(InStepTest, BytesThatAreNotDvHoldNoFrames) {
    // 34 frames' worth of noise plus 123 bytes, so the file size is not a whole number of frames.
    testdv::WriteFile(dir.file("noise.dv"), Noise(34 * dv::FrameSize + 123, 3));
    const ExamineOutcome o = Examine({dir.file("noise.dv")}, files, TapeContext{}, {});
    EXPECT_EQ(o.result, TapeResult::Failed);
    EXPECT_EQ(o.message, NoDvFound);
    EXPECT_EQ(o.failedFile, dir.file("noise.dv"));
}

// What a window sees of an operation it runs on its worker thread: progress up to the whole
// file, and a stop that ends it as cancelled with nothing left behind.
TEST_F(InStepTest, ProgressAndStopReachTheOperation) {
    testdv::WriteFile(dir.file("g.dv"), *glitched);
    TapeProgress last;
    TapeContext watched;
    watched.progress = [&](const TapeProgress& p) { last = p; };
    EXPECT_EQ(Examine({dir.file("g.dv")}, files, watched, {}).result, TapeResult::Completed);
    // The last progress call must cover the whole file, stray bytes included.
    EXPECT_EQ(last.position, static_cast<std::int64_t>(glitched->size()));
    EXPECT_EQ(last.size, static_cast<std::int64_t>(glitched->size()));
    EXPECT_EQ(last.frames, TapeFrames);

    std::atomic<bool> stop = false;
    TapeContext stopping;
    stopping.stop = &stop;
    // Sets the stop flag once progress reports 50 frames, so the run ends part way through.
    stopping.progress = [&](const TapeProgress& p) {
        if (p.frames >= 50) {
            stop = true;
        }
    };
    EXPECT_EQ(Examine({dir.file("g.dv")}, files, stopping, {}).result, TapeResult::Cancelled);
    // The flag is cleared so the split starts fresh with the same context, and stops again at 50
    // frames.
    stop = false;
    SplitRequest request{dir.file("g.dv"), {}};
    request.settings.outputDir = dir.path();
    SplitBuffers buffers;
    const SplitResult split = SplitFile(request, files, buffers, stopping);
    EXPECT_EQ(split.result, TapeResult::Cancelled);
    // The split must have begun at least one part, and every part it began must be gone from disk.
    ASSERT_FALSE(split.parts.empty());
    for (const SplitPart& p : split.parts) {
        EXPECT_FALSE(files.FileExists(p.output)) << p.output;
    }
}

} // namespace
