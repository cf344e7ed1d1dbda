// The merge's three steps driven directly on passes the test makes from ffmpeg tapes, each
// damaged in known blocks the way a deck marks damage: the tape written must be the
// undamaged tape, block for block, whatever each pass lost, repeated or left blank.

#include "run/systemfileservices.h"
#include "tape/merge/alignment.h"
#include "tape/merge/mergewrite.h"
#include "tape/merge/passindex.h"
#include "tape/read/openinput.h"
#include "tests/support/dvbuilder.h"
#include "tests/support/dvpasses.h"
#include "tests/support/ffmpeg.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>

namespace {

using testdv::AudioPlace;
using testdv::Blank;
using testdv::DamageAudio;
using testdv::DamageVideo;
using testdv::SameAudioVideo;
using testdv::VideoPlace;
using Bytes = testdv::PassFrame;
using Frames = testdv::PassFrames;
constexpr int LongTape = 1100; // a gap of 1000 frames fits in it
constexpr const char* Take1Time = "2024-03-01T10:00:00Z";
constexpr const char* Take2Time = "2024-03-02T18:30:00Z";

Frames Split(const Bytes& bytes) {
    return testdv::SplitFrames(bytes);
}

// The ffmpeg options give each take a timecode running from 10:00:00:00 and its own recording
// time.
Frames Encode(const std::string& path, int frames, const char* recorded) {
    Frames made = testdv::EncodeFrames(
        path, frames, std::string("-timecode 10:00:00:00 -metadata creation_time=") + recorded);
    EXPECT_FALSE(made.empty());
    return made;
}

// The long tape, made once for every test of this program.
const Frames& Tape() {
    // Built on the first call only. The frames live in memory, so the TempDir can be removed right
    // away.
    static const Frames tape = [] {
        TempDir made;
        return Encode(made.file("tape.dv"), LongTape, Take1Time);
    }();
    return tape;
}

// Copies tape frames [first, end).
Frames Range(const Frames& tape, int first, int end) {
    return Frames(tape.begin() + first, tape.begin() + end);
}
Frames Join(Frames a, const Frames& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class TapeMerge : public ::testing::Test {
protected:
    // The frames, each of `replaced` in place of the frame at its number.
    std::string WritePass(const std::string& name, const Frames& frames,
                          const std::vector<std::pair<int, Bytes>>& replaced = {}) {
        std::ofstream out(dir_.file(name), std::ios::binary);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const Bytes* frame = &frames[i];
            // Every entry is checked, so if a frame number appears twice, the later entry wins.
            for (const auto& [at, bytes] : replaced) {
                frame = at == static_cast<int>(i) ? &bytes : frame;
            }
            out.write(reinterpret_cast<const char*>(frame->data()),
                      static_cast<std::streamsize>(frame->size()));
        }
        EXPECT_TRUE(out.good());
        return dir_.file(name);
    }

    // Index, align, write: the tape the passes make, or nothing where they are refused.
    struct Merged {
        tape::Alignment alignment;
        Frames frames;
        bool refused = false;
    };
    // A pass counts as refused when any pass matched no frame at all. Files are closed whether or
    // not the tape is written.
    Merged Merge(const std::vector<std::string>& names) {
        Merged merged;
        std::vector<tape::PassIndex> indexes;
        std::vector<FileHandle> files;
        std::atomic<bool> stop = false;
        for (const std::string& name : names) {
            std::string problem;
            files.push_back(OpenInput(files_, name, problem));
            EXPECT_NE(files.back(), InvalidFile) << problem;
            // Each pass gets its own position, and the position is never read here.
            std::atomic<std::int64_t> position = 0;
            indexes.push_back(tape::IndexPass(files_, files.back(), FileSize(files_, files.back()),
                                              false, stop, position));
        }
        std::vector<std::span<const tape::FrameRecord>> views;
        for (const tape::PassIndex& index : indexes) {
            views.emplace_back(index.frames);
        }
        merged.alignment = tape::AlignPasses(views);
        merged.refused =
            std::count(merged.alignment.matched.begin(), merged.alignment.matched.end(), 0) > 0;
        if (!merged.refused) {
            std::vector<tape::WrittenPass> passes;
            for (std::size_t p = 0; p < names.size(); ++p) {
                passes.push_back({files[p], indexes[p].frames, merged.alignment.placeOf[p]});
            }
            const FileHandle out = files_.Create(dir_.file("out.dv"));
            tape::MergeWriter writer(files_, passes, out);
            // The writer is asked for every aligned place; its per-place callback is ignored.
            EXPECT_EQ(writer.Write(merged.alignment.places, stop,
                                   [](const PlaceCopies&, const ChosenFrame&) {}),
                      tape::MergeWriter::End::Completed);
            files_.Close(out);
            merged.frames = Split(testdv::ReadFile(dir_.file("out.dv")));
        }
        for (const FileHandle file : files) {
            files_.Close(file);
        }
        return merged;
    }

    // Reports at most five wrong frames. A length mismatch ends the check before any frame is
    // compared.
    static void ExpectTape(const Frames& merged, const Frames& tape) {
        ASSERT_EQ(merged.size(), tape.size());
        int wrong = 0;
        for (std::size_t i = 0; i < merged.size() && wrong < 5; ++i) {
            if (!SameAudioVideo(merged[i], tape[i])) {
                ADD_FAILURE() << "frame " << i << " is not the tape's";
                ++wrong;
            }
        }
    }

    TempDir dir_;
    SystemFileServices files_;
};

// In both cases the first pass holds 100 of the tape's frames: 50 + 50 with the gap, and 1100 −
// 1000 when starting late.
TEST_F(TapeMerge, AFirstPassThatLostOrMissedAThousandFramesLinesUp) {
    struct Case {
        const char* name;
        Frames first;
        int start; // the tape's frame that is the first pass's first
    } cases[] = {
        {"a gap of 1000 frames", Join(Range(Tape(), 0, 50), Range(Tape(), 1050, LongTape)), 0},
        {"starting 1000 frames late", Range(Tape(), 1000, LongTape), 1000},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Case frames are modified in place, so each case damages its own copy of its frames.
        DamageVideo(c.first[2], VideoPlace(3, 40));
        DamageAudio(c.first[80], AudioPlace(5, 1));
        // The full pass damaged where the first pass is whole, and beside its damage.
        std::vector<std::pair<int, Bytes>> damaged;
        for (const int at : {c.start, c.start + 2}) {
            damaged.emplace_back(at, Tape()[static_cast<std::size_t>(at)]);
            // The full pass is damaged at the first pass's frames 0 and 2. At frame 2 the damage
            // sits in a different block from the first pass's damage.
            DamageVideo(damaged.back().second, VideoPlace(at % 12, 7));
        }
        const Merged merged =
            Merge({WritePass("a.dv", c.first), WritePass("b.dv", Tape(), damaged)});
        ASSERT_FALSE(merged.refused);
        ExpectTape(merged.frames, Tape());
        EXPECT_EQ(merged.alignment.matched[0], 100);
    }
}

TEST_F(TapeMerge, ARepeatedFrameIsWrittenOnce) {
    const Frames tape = Range(Tape(), 0, 100);
    // Frame 39 twice, as capture software does when it misses one.
    Frames repeating = Join(Range(tape, 0, 40), Range(tape, 39, 100));
    // Index 60 here is tape frame 59, because of the repeat before it.
    DamageVideo(repeating[60], VideoPlace(2, 2));
    Frames other = tape;
    DamageVideo(other[39], VideoPlace(4, 4));
    const Merged merged = Merge({WritePass("a.dv", repeating), WritePass("b.dv", other)});
    ExpectTape(merged.frames, tape);
    EXPECT_EQ(merged.alignment.repeated, (std::vector<std::int64_t>{1, 0}));
}

TEST_F(TapeMerge, BlankTapeBetweenTakesIsOneStretch) {
    // In every pass: a take, blank tape, and a take whose timecode starts again.
    const Frames take2 = Encode(dir_.file("take2.dv"), 40, Take2Time);
    // 40 frames of the first take, 20 blank frames made from the tape's first frame, then the
    // second take: blank places 40–59 in a 100-frame tape.
    const Frames tape = Join(Join(Range(Tape(), 0, 40), Frames(20, Blank(Tape()[0]))), take2);
    Frames a = tape, b = tape, c = tape;
    DamageVideo(a[10], VideoPlace(1, 1));
    DamageVideo(b[75], VideoPlace(9, 9));
    a.erase(a.begin() + 20, a.begin() + 25); // lost 5 frames of the first take
    c.erase(c.begin(), c.begin() + 30);      // started late
    const Merged merged = Merge({WritePass("a.dv", a), WritePass("b.dv", b), WritePass("c.dv", c)});
    ExpectTape(merged.frames, tape);
    ASSERT_EQ(merged.alignment.stretches.size(), 1u);
    EXPECT_EQ(merged.alignment.stretches[0].kind, tape::AlignedStretch::Kind::ByCount);
    EXPECT_EQ(merged.alignment.stretches[0].firstPlace, 40);
    EXPECT_EQ(merged.alignment.stretches[0].lastPlace, 59);
}

TEST_F(TapeMerge, ATimecodeResetIsToldApartByRecordingTime) {
    // The second take's pictures and timecodes are the first take's; only the recording time
    // differs.
    const Frames take2 = Encode(dir_.file("take2.dv"), 60, Take2Time);
    const Frames tape = Join(Range(Tape(), 0, 60), take2);
    Frames a = tape;
    // 25 frames are removed, so a[50] is tape frame 75, in the second take.
    a.erase(a.begin() + 45, a.begin() + 70); // from the first take's 45 to the second's 10
    DamageVideo(a[50], VideoPlace(6, 6));
    Frames b = tape;
    DamageVideo(b[44], VideoPlace(6, 6));
    DamageVideo(b[80], VideoPlace(8, 8));
    const Merged merged = Merge({WritePass("a.dv", a), WritePass("b.dv", b)});
    ExpectTape(merged.frames, tape);
}

TEST_F(TapeMerge, FourPassesInEveryOrderGiveTheSamePictureAndSound) {
    const Frames tape = Range(Tape(), 0, 60);
    std::vector<Frames> passes(4, tape);
    for (int p = 0; p < 4; ++p) {
        // Pass p is damaged at frames p, p + 7, p + 14 and so on, in blocks that differ by pass
        // and frame.
        for (int i = p; i < 60; i += 7) {
            DamageVideo(passes[static_cast<std::size_t>(p)][static_cast<std::size_t>(i)],
                        VideoPlace(p * 3, i));
        }
    }
    // Pass 0 loses frames 10–29, pass 1 starts at 25, pass 2 ends at 40, and pass 3 repeats frame
    // 4.
    passes[0].erase(passes[0].begin() + 10, passes[0].begin() + 30);
    passes[1].erase(passes[1].begin(), passes[1].begin() + 25);
    passes[2].erase(passes[2].begin() + 40, passes[2].end());
    passes[3] = Join(Range(passes[3], 0, 5), Range(passes[3], 4, 60));
    std::vector<std::string> names;
    for (int p = 0; p < 4; ++p) {
        // Builds the names p0.dv to p3.dv.
        const char name[] = {'p', static_cast<char>('0' + p), '.', 'd', 'v', '\0'};
        names.push_back(WritePass(name, passes[static_cast<std::size_t>(p)]));
    }
    std::vector<int> order{0, 1, 2, 3};
    do {
        std::vector<std::string> given;
        for (const int p : order) {
            given.push_back(names[static_cast<std::size_t>(p)]);
        }
        SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2] << order[3]);
        ExpectTape(Merge(given).frames, tape);
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(TapeMerge, APassOfAnotherTapeMatchesNothing) {
    // A mirrored picture with the same timecodes: a tape whose frames match none of the others.
    ASSERT_TRUE(testdv::EncodeDv(dir_.file("other.dv"), 40, testdv::DvSystem::Pal625,
                                 "-timecode 10:00:00:00 -vf hflip"));
    const Frames tape = Range(Tape(), 0, 40);
    const Merged merged =
        Merge({WritePass("a.dv", tape), dir_.file("other.dv"), WritePass("b.dv", tape)});
    EXPECT_TRUE(merged.refused);
    EXPECT_EQ(merged.alignment.matched, (std::vector<std::int64_t>{40, 0, 40}));
}

} // namespace
