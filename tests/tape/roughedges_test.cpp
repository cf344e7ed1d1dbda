// Files a new user meets that the tape operations must read alike: raw 525/60 DV, another
// encoder's 16:9 (display mode 7) and a zero frame, driven through examine, split and verify,
// and planned by fix.

#include "engine/dvlayout.h"
#include "engine/packlayout.h"
#include "run/systemfileservices.h"
#include "tape/examine/examinefile.h"
#include "tape/fix/fixplan.h"
#include "tape/read/rawsystem.h"
#include "tape/split/splitfile.h"
#include "tape/verify/verifyfile.h"
#include "tests/support/dvbuilder.h"
#include "tests/support/ffmpeg.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int TapeFrames = 30;
constexpr int ZeroFrame = 20;
constexpr int FirstVauxBlock = 3; // blocks 3-5 of a sequence

// Every source control pack of frame `index` set to display mode `mode`.
void SetDisplayMode(Bytes& file, int index, std::uint8_t mode) {
    std::uint8_t* frame = file.data() + static_cast<std::size_t>(index) * dv::FrameSize;
    for (int s = 0; s < dv::SequencesPerFrame; ++s) {
        for (int k = FirstVauxBlock; k <= dv::LastVauxBlock; ++k) {
            std::uint8_t* block = frame + testdv::BlockOffset(s, k);
            for (int j = 0; j < dv::PacksPerVauxBlock; ++j) {
                std::uint8_t* pack = block + dv::VauxPackStart + dv::PackSize * j;
                if (pack[0] == dv::PackSourceControl) {
                    std::uint8_t& b = pack[dv::SourceControlDisplayByte];
                    b = static_cast<std::uint8_t>((b & ~dv::DisplayModeMask) | mode);
                }
            }
        }
    }
}

// What each operation must find in one file.
struct Case {
    const char* name;
    std::function<Bytes(const Bytes& pal, const Bytes& ntsc)> make;
    bool system525;
    std::int64_t aspectRanges; // info's, each read as `aspect`
    dv::Aspect aspect;
    std::int64_t damagedFrames; // in info's damage report...
    std::int64_t damageSpans;   // ...and its spans
    std::int64_t wholeFrames;   // split's, numbered as info numbers its rows
    std::int64_t parts;
};

const Case Cases[] = {
    {"raw 525/60: refused by split and verify as fix refuses it, reported by info",
     [](const Bytes&, const Bytes& ntsc) { return ntsc; }, true, 0, dv::Aspect::None, 0, 0, 0, 0},
    // Its header block says 525/60, though its first frame is no whole one: still no 625/50 tape.
    {"raw 525/60 whose first frame is damaged: refused by fix as by split and verify",
     [](const Bytes&, const Bytes& ntsc) {
         Bytes file = ntsc;
         std::fill_n(file.begin() + 100 * dv::BlockSize, 50 * dv::BlockSize, 0);
         return file;
     },
     true, 0, dv::Aspect::None, 0, 0, 0, 0},
    // ffmpeg writes mode 2 for 16:9; frames from another encoder carry mode 7 (16:9 for
    // MediaInfo and ffprobe): one shape, so no aspect cut.
    {"16:9 written as display mode 2, then as mode 7",
     [](const Bytes& pal, const Bytes&) {
         Bytes file = pal;
         for (int i = 0; i < TapeFrames; ++i) {
             SetDisplayMode(file, i, i < TapeFrames / 2 ? 2 : 7);
         }
         return file;
     },
     false, 2, dv::Aspect::Wide16x9, 0, 0, TapeFrames, 1},
    // A capture program writes a lost frame as 144000 zero bytes.
    {"a zero frame in place of a lost one",
     [](const Bytes& pal, const Bytes&) {
         Bytes file = pal;
         std::fill_n(file.begin() + ZeroFrame * dv::FrameSize, dv::FrameSize, 0);
         return file;
     },
     false, 1, dv::Aspect::Normal4x3, 1, 1, TapeFrames - 1, 1},
};

class RoughEdgesTest : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() {
        TempDir dir;
        ASSERT_TRUE(testdv::EncodeDv(dir.file("pal.dv"), TapeFrames));
        ASSERT_TRUE(testdv::EncodeDv(dir.file("ntsc.dv"), 3, testdv::DvSystem::Ntsc525));
        pal = new Bytes(testdv::ReadFile(dir.file("pal.dv")));
        ntsc = new Bytes(testdv::ReadFile(dir.file("ntsc.dv")));
    }
    static void TearDownTestSuite() {
        delete pal;
        delete ntsc;
    }

    static Bytes* pal;
    static Bytes* ntsc;
    TempDir dir;
    SystemFileServices files;
};

Bytes* RoughEdgesTest::pal = nullptr;
Bytes* RoughEdgesTest::ntsc = nullptr;

TEST_P(RoughEdgesTest, ExamineSplitAndVerifyReadItAlike) {
    const Case& c = GetParam();
    const std::string input = dir.file("tape.dv");
    testdv::WriteFile(input, c.make(*pal, *ntsc));

    std::vector<FramePlace> rows;
    const ExamineOutcome info = Examine({input}, files, TapeContext{}, [&](const FrameRow& row) {
        if (row.passesTest) {
            rows.push_back(row.place);
        }
    });
    ASSERT_EQ(info.result, TapeResult::Completed) << info.message;
    EXPECT_EQ(info.report.system525, c.system525);
    ASSERT_EQ(info.report.aspects.total, c.aspectRanges);
    for (const AspectRange& range : info.report.aspects.items) {
        EXPECT_EQ(range.aspect, c.aspect) << range.firstFrame;
    }
    EXPECT_EQ(info.damage.damagedFrames, c.damagedFrames);
    EXPECT_EQ(info.damage.spans.total, c.damageSpans);

    SplitRequest request{input, {}};
    request.settings.outputDir = dir.file("parts");
    std::filesystem::create_directory(request.settings.outputDir);
    SplitBuffers buffers;
    const SplitResult split = SplitFile(request, files, buffers, TapeContext{});
    EXPECT_EQ(split.system525, c.system525);
    EXPECT_EQ(split.frames, c.wholeFrames);
    ASSERT_EQ(split.parts.size(), static_cast<std::size_t>(c.parts));
    // One numbering: info's rows of whole frames count 0, 1, 2, ... as split's frames do.
    ASSERT_EQ(static_cast<std::int64_t>(rows.size()), c.wholeFrames);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].frame, static_cast<std::int64_t>(i));
    }

    const Proof proof = VerifyFile(files, input, input);
    const FixRequest fix;
    const FixPlan plan = FixPlanner(fix, {{input, {}}}, files).Plan(input);
    EXPECT_EQ(plan.failure, c.system525 ? FixFailure::System525 : FixFailure::None) << plan.message;
    if (c.system525) {
        EXPECT_EQ(split.result, TapeResult::Failed);
        EXPECT_EQ(split.message, Refused525);
        EXPECT_TRUE(std::filesystem::is_empty(request.settings.outputDir));
        EXPECT_FALSE(proof.proven);
        EXPECT_NE(proof.error.find(Refused525), std::string::npos) << proof.error;
    } else {
        EXPECT_EQ(split.result, TapeResult::Completed) << split.message;
        EXPECT_TRUE(proof.proven) << proof.message << proof.error;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, RoughEdgesTest, ::testing::ValuesIn(Cases));

// The zero frame's place: named by its offset and the number of the whole frame after it, in
// the damage span and the frame-test failures; the aspect range runs on across it.
TEST(RoughEdges, ZeroFrameIsNamedWhereItLies) {
    TempDir dir;
    SystemFileServices files;
    ASSERT_TRUE(testdv::EncodeDv(dir.file("pal.dv"), TapeFrames));
    Bytes file = testdv::ReadFile(dir.file("pal.dv"));
    std::fill_n(file.begin() + ZeroFrame * dv::FrameSize, dv::FrameSize, 0);
    testdv::WriteFile(dir.file("z.dv"), file);
    const ExamineOutcome o = Examine({dir.file("z.dv")}, files, TapeContext{}, {});
    ASSERT_EQ(o.result, TapeResult::Completed) << o.message;
    ASSERT_EQ(o.damage.spans.items.size(), 1u);
    const DamageSpan& span = o.damage.spans.items[0];
    EXPECT_EQ(span.first.offset, ZeroFrame * dv::FrameSize);
    EXPECT_EQ(span.first.frame, ZeroFrame);
    EXPECT_EQ(span.last.frame, ZeroFrame);
    ASSERT_EQ(o.report.failedTest.items.size(), 1u);
    EXPECT_EQ(o.report.failedTest.items[0].frame, ZeroFrame);
    ASSERT_EQ(o.report.aspects.items.size(), 1u);
    EXPECT_EQ(o.report.aspects.items[0].lastFrame, TapeFrames - 2);
    EXPECT_EQ(o.report.breaks.total, 0); // the timecode counts on past the lost frame
}

} // namespace
