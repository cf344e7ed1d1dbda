// The alignment on passes made of records alone: each frame knows the place of the tape it is
// a copy of, so every place the alignment makes can be checked against the tape.

#include "tape/merge/alignment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

namespace {

using tape::FrameRecord;

// Take2 lies far enough after Take1 that the recording times of any two takes built here never
// overlap.
constexpr std::int64_t Take1 = 1'600'000'000; // recording times, in seconds
constexpr std::int64_t Take2 = 1'700'000'000;
// The key mask of an undamaged copy. Tests clear bits of it to mark sequences as damaged.
constexpr std::uint16_t Whole = 0x0FFF;

// A place of a synthetic tape: its content, timecode and recording time.
struct TapePlace {
    int content = 0; // 0: blank tape (no picture to compare)
    std::int32_t timecode = -1;
    std::int64_t recorded = -1;
};

struct Pass {
    std::vector<FrameRecord> frames;
    // Runs parallel to frames: truth[i] is the tape place that frames[i] copies.
    std::vector<int> truth; // the tape place of each frame
};

// Copies of the same place always get the same keys, since the keys depend only on content and
// sequence number. Blank places set no keys and call Place(0, 1800) instead.
FrameRecord Copy(const TapePlace& place, std::uint16_t mask = Whole) {
    FrameRecord r;
    r.timecode = r.tapeCount = place.timecode;
    r.SetRecorded(place.recorded);
    if (place.content != 0) {
        for (int s = 0; s < tape::KeySequences; ++s) {
            r.keys[static_cast<std::size_t>(s)] =
                static_cast<std::uint16_t>((place.content * 7919 + s * 104729) * 2654435761u >> 16);
        }
        r.keyMask = mask;
    } else {
        r.Place(0, 1800);
    }
    return r;
}

// A tape: takes of pictures with a running timecode, blank tape between them.
class Tape {
public:
    // Content rises by one per frame, so no two frames of a take match. The recording time
    // advances one second every 25 frames: frame 60 gets recorded + 2.
    Tape& TakeOf(int frames, std::int32_t firstTimecode, std::int64_t recorded, int content) {
        for (int i = 0; i < frames; ++i) {
            places.push_back({content + i, firstTimecode + i, recorded + i / 25});
        }
        return *this;
    }
    Tape& Blank(int frames) {
        // A default TapePlace is blank: content 0, with no timecode or recording time.
        places.insert(places.end(), static_cast<std::size_t>(frames), TapePlace{});
        return *this;
    }
    // A pass holding the tape's places [first, end).
    Pass Range(int first, int end) const {
        Pass pass;
        for (int i = first; i < end; ++i) {
            Add(pass, i);
        }
        return pass;
    }
    Pass All() const { return Range(0, static_cast<int>(places.size())); }
    // Appends one copy of a place, optionally with a reduced mask, and records its truth. Tests
    // use it to build repeats and damaged frames.
    void Add(Pass& pass, int place, std::uint16_t mask = Whole) const {
        pass.frames.push_back(Copy(places[static_cast<std::size_t>(place)], mask));
        pass.truth.push_back(place);
    }
    std::vector<TapePlace> places;
};

// Frames are cut by their tape place, not by their index, so nested calls on a shifted Range still
// remove the intended places.
Pass Without(const Pass& pass, int first, int end) {
    Pass out;
    for (std::size_t i = 0; i < pass.frames.size(); ++i) {
        if (pass.truth[i] < first || pass.truth[i] >= end) {
            out.frames.push_back(pass.frames[i]);
            out.truth.push_back(pass.truth[i]);
        }
    }
    return out;
}

// The spans point into the passes, which must stay alive for the call.
tape::Alignment Align(const std::vector<Pass>& passes) {
    std::vector<std::span<const FrameRecord>> views;
    for (const Pass& pass : passes) {
        views.emplace_back(pass.frames);
    }
    return tape::AlignPasses(views);
}

// Every place is one place of the tape, every place some pass holds is there once, in the
// tape's order; a frame is dropped only as the repeat of the frame before it.
void ExpectTape(const std::vector<Pass>& passes, const tape::Alignment& a) {
    // Indexed by aligned place. Each entry stays -1 until some frame lands there.
    std::vector<int> truthOf(static_cast<std::size_t>(a.places), -1);
    std::set<int> held;
    for (std::size_t p = 0; p < passes.size(); ++p) {
        ASSERT_EQ(a.placeOf[p].size(), passes[p].frames.size());
        for (std::size_t i = 0; i < passes[p].frames.size(); ++i) {
            const int truth = passes[p].truth[i];
            held.insert(truth);
            const std::int32_t place = a.placeOf[p][i];
            if (place == tape::NoPlace) {
                // A frame may be left without a place only when it copies the same tape place as
                // the frame just before it in its pass.
                EXPECT_TRUE(i > 0 && passes[p].truth[i - 1] == truth)
                    << "pass " << p << " frame " << i;
                continue;
            }
            ASSERT_GE(place, 0);
            ASSERT_LT(place, a.places);
            int& t = truthOf[static_cast<std::size_t>(place)];
            // Two frames sharing an aligned place must be copies of one tape place.
            EXPECT_TRUE(t < 0 || t == truth) << "place " << place << ": tape places " << t
                                             << " and " << truth << " (pass " << p << ")";
            t = truth;
        }
    }
    // Truth numbers rise along the tape, so this one comparison checks three things: no place is
    // left empty, places follow tape order, and the places are exactly the held tape places. For
    // example, held {3, 5, 9} requires 3 places holding 3, 5 and 9.
    EXPECT_EQ(truthOf, std::vector<int>(held.begin(), held.end()));
}

// The whole 3000-frame take is always the second pass. So every place is held, every frame of the
// first pass must be matched, and, the take holding pictures throughout, no stretch is reported.
TEST(Alignment, PassesThatDifferByMoreThanAnyWindowLineUp) {
    Tape tape;
    tape.TakeOf(3000, 0, Take1, 1);
    const Pass all = tape.All();
    struct Case {
        const char* name;
        Pass first;
    } cases[] = {
        {"a gap of 1000 frames", Without(all, 1000, 2000)},
        {"starting 1000 frames late", tape.Range(1000, 3000)},
        {"ending 1000 frames early", tape.Range(0, 2000)},
        {"gaps at both ends and inside",
         Without(Without(tape.Range(300, 2700), 500, 520), 900, 1900)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Pass> passes{c.first, all};
        const tape::Alignment a = Align(passes);
        ExpectTape(passes, a);
        EXPECT_EQ(a.places, 3000);
        EXPECT_EQ(a.matched[0], static_cast<std::int64_t>(c.first.frames.size()));
        EXPECT_TRUE(a.stretches.empty());
    }
}

// Tape place 49 appears three times in the first pass: once from the range and twice added. The
// two extras count as that pass's repeats, and there are still 100 places.
TEST(Alignment, ARepeatedFrameIsOnePlace) {
    Tape tape;
    tape.TakeOf(100, 0, Take1, 1);
    Pass repeating = tape.Range(0, 50);
    tape.Add(repeating, 49);
    tape.Add(repeating, 49);
    const Pass rest = tape.Range(50, 100);
    repeating.frames.insert(repeating.frames.end(), rest.frames.begin(), rest.frames.end());
    repeating.truth.insert(repeating.truth.end(), rest.truth.begin(), rest.truth.end());
    const std::vector<Pass> passes{repeating, tape.All()};
    const tape::Alignment a = Align(passes);
    ExpectTape(passes, a);
    EXPECT_EQ(a.places, 100);
    EXPECT_EQ(a.repeated[0], 2);
    EXPECT_EQ(a.repeated[1], 0);
}

TEST(Alignment, BlankTapeBetweenTakesIsOneStretchMatchedByCount) {
    Tape tape;
    // Places 0–99 are the first take (timecodes from 90000), 100–129 are blank, and 130–229 are
    // the second take (timecodes from 0, later recording time).
    tape.TakeOf(100, 90'000, Take1, 1).Blank(30).TakeOf(100, 0, Take2, 5000);
    // Passes: the whole tape, the tape without places 10–19, and places 5–229. Every pass holds
    // the whole blank run of 30, so it is matched by count as places 100–129.
    const std::vector<Pass> passes{tape.All(), Without(tape.All(), 10, 20), tape.Range(5, 230)};
    const tape::Alignment a = Align(passes);
    ExpectTape(passes, a);
    EXPECT_EQ(a.places, 230);
    ASSERT_EQ(a.stretches.size(), 1u);
    EXPECT_EQ(a.stretches[0].kind, tape::AlignedStretch::Kind::ByCount);
    EXPECT_EQ(a.stretches[0].firstPlace, 100);
    EXPECT_EQ(a.stretches[0].lastPlace, 129);
}

TEST(Alignment, BlankStretchesOfOtherLengthsKeepTheLongestAndSaySo) {
    Tape tape;
    tape.TakeOf(50, 1000, Take1, 1).Blank(30).TakeOf(50, 0, Take2, 5000);
    // The second pass lacks blank places 60 and 61, so its blank run is 28 long against the first
    // pass's 30.
    const std::vector<Pass> passes{tape.All(), Without(tape.All(), 60, 62)};
    const tape::Alignment a = Align(passes);
    EXPECT_EQ(a.places, 130);
    ASSERT_EQ(a.stretches.size(), 2u);
    // The second stretch keeps the longer length, at places 50–79. Pass 1's frame 77 is tape place
    // 79, since two frames are missing before it.
    EXPECT_EQ(a.stretches[1].kind, tape::AlignedStretch::Kind::LengthsDiffer);
    EXPECT_EQ(a.stretches[1].lengths, (std::vector<std::int64_t>{30, 28}));
    EXPECT_EQ(a.stretches[1].firstPlace, 50);
    EXPECT_EQ(a.stretches[1].lastPlace, 79);
    // Counted from the nearer anchor: the first and the last frames of the stretch hold.
    EXPECT_EQ(a.placeOf[1][50], 50);
    EXPECT_EQ(a.placeOf[1][77], 79);
}

TEST(Alignment, ATimecodeResetIsAnotherPlaceByItsRecordingTime) {
    // The second take starts its timecode again, over pictures like the first take's: only
    // the recording time tells them apart.
    Tape tape;
    // Both takes carry contents 1–60 and timecodes 0–59. Only their recording times differ.
    tape.TakeOf(60, 0, Take1, 1).TakeOf(60, 0, Take2, 1);
    // The first pass lacks places 40–69, which crosses the boundary between the takes.
    const std::vector<Pass> passes{Without(tape.All(), 40, 70), tape.All()};
    const tape::Alignment a = Align(passes);
    ExpectTape(passes, a);
    EXPECT_EQ(a.places, 120);
}

TEST(Alignment, DamageAndMissingTimecodesAreMatchedBetweenAnchors) {
    Tape tape;
    tape.TakeOf(400, 0, Take1, 1);
    std::vector<Pass> passes(3);
    for (int p = 0; p < 3; ++p) {
        for (int i = 0; i < 400; ++i) {
            // Each pass whole in other sequences, some frames whole nowhere, and timecodes
            // lost where the deck lost tracking.
            const bool hit = (i * 7 + p * 13) % 10 < 3;
            const std::uint16_t mask = hit ? static_cast<std::uint16_t>(0x0AA5 >> p) : Whole;
            // Frames 17, 67, 117 and so on get mask 0 in every pass, leaving them whole in no
            // sequence.
            tape.Add(passes[static_cast<std::size_t>(p)], i, i % 50 == 17 ? 0 : mask);
            // About one frame in 37 per pass loses both timecode and tape count, at a different
            // offset for each pass.
            if ((i + p) % 37 == 0) {
                passes[static_cast<std::size_t>(p)].frames.back().timecode = -1;
                passes[static_cast<std::size_t>(p)].frames.back().tapeCount = -1;
            }
        }
    }
    // After the cuts, pass 1 lacks places 100–179 and pass 2 lacks 0–29, yet all 400 places must
    // still be found.
    passes[1] = Without(passes[1], 100, 180);
    passes[2] = Without(passes[2], 0, 30);
    const tape::Alignment a = Align(passes);
    ExpectTape(passes, a);
    EXPECT_EQ(a.places, 400);
}

// The orders start sorted, so next_permutation visits all 24 of them. Each order's places, mapped
// back to the original passes, must equal those of the first order.
TEST(Alignment, AnyOrderOfPassesGivesTheSamePlaces) {
    Tape tape;
    tape.TakeOf(80, 0, Take1, 1).Blank(12).TakeOf(80, 0, Take2, 1);
    const Pass all = tape.All();
    std::vector<Pass> passes{Without(all, 20, 40), tape.Range(30, 172), Without(all, 85, 100),
                             Without(Without(all, 0, 10), 150, 172)};
    std::vector<int> order{0, 1, 2, 3};
    std::vector<std::vector<std::int32_t>> first;
    do {
        std::vector<Pass> given;
        for (int p : order) {
            given.push_back(passes[static_cast<std::size_t>(p)]);
        }
        const tape::Alignment a = Align(given);
        ExpectTape(given, a);
        std::vector<std::vector<std::int32_t>> byPass(4);
        for (std::size_t k = 0; k < 4; ++k) {
            // placeOf[k] belongs to given[k], which is passes[order[k]], so it is stored under the
            // original pass number.
            byPass[static_cast<std::size_t>(order[k])] = a.placeOf[k];
        }
        if (first.empty()) {
            first = byPass;
        }
        EXPECT_EQ(byPass, first) << "order " << order[0] << order[1] << order[2] << order[3];
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(Alignment, AnotherTapeMatchesNothing) {
    Tape tape;
    // The second take reuses timecodes 0–199, but its contents start at 90000 and its recording
    // times start 1000 seconds later.
    tape.TakeOf(200, 0, Take1, 1).TakeOf(200, 0, Take1 + 1000, 90'000);
    // The third pass holds only that other take, so none of its 200 frames match the first two
    // passes.
    const std::vector<Pass> passes{tape.Range(0, 200), tape.Range(0, 200), tape.Range(200, 400)};
    const tape::Alignment a = Align(passes);
    EXPECT_EQ(a.matched, (std::vector<std::int64_t>{200, 200, 0}));
}

TEST(Alignment, ARecordingOnlyOnePassHoldsIsNotMixedWithAnother) {
    // Both passes hold take X; then one holds Y and the other Z, recorded over it with the
    // same timecodes: never one place.
    Tape tape;
    // X is contents 1–100 at timecodes 0–99. Y and Z share timecodes 100–199. Y's recording starts
    // 4 seconds after X's (X spans seconds 0–3), while Z comes from Take2 with contents from 9000.
    tape.TakeOf(100, 0, Take1, 1).TakeOf(100, 100, Take1 + 4, 1000).TakeOf(100, 100, Take2, 9000);
    Pass xz = tape.Range(0, 100);
    const Pass z = tape.Range(200, 300);
    xz.frames.insert(xz.frames.end(), z.frames.begin(), z.frames.end());
    xz.truth.insert(xz.truth.end(), z.truth.begin(), z.truth.end());
    // Pass 0 holds X then Y, and pass 1 holds X then Z.
    const std::vector<Pass> passes{tape.Range(0, 200), xz};
    const tape::Alignment a = Align(passes);
    EXPECT_EQ(a.places, 300);
    EXPECT_EQ(a.matched, (std::vector<std::int64_t>{100, 100}));
    ASSERT_EQ(a.stretches.size(), 1u);
    EXPECT_EQ(a.stretches[0].kind, tape::AlignedStretch::Kind::MatchesNothing);
    // For each frame of pass 0, count how many pass-1 frames share its place. The count must be 1
    // for X (i < 100) and 0 for Y, with the bool comparing as 1 or 0.
    for (std::size_t i = 0; i < 200; ++i) {
        EXPECT_EQ(std::count(a.placeOf[1].begin(), a.placeOf[1].end(), a.placeOf[0][i]), i < 100)
            << i;
    }
}

} // namespace
