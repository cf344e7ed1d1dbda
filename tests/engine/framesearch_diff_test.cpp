// The fast frame search against the offset-by-offset one, for every variant this processor
// runs: any offset the fast search skips must fail the full frame test too.

#include "engine/dvlayout.h"
#include "engine/framesearch.h"
#include "engine/framesearch_prefilter.h"
#include "tests/support/dvbuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

using testdv::BlockOffset;
using testdv::Frame;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Each search there is, the dispatched one first.
struct Search {
    std::string name;
    std::function<std::int64_t(const std::uint8_t*, std::int64_t)> find;
};

std::vector<Search> AllSearches() {
    std::vector<Search> searches{{"FindFrame", dv::FindFrame}};
    dv::prefilter::Variant variants[8];
    const int n = dv::prefilter::AvailableVariants(variants, 8);
    for (int i = 0; i < n; ++i) {
        const auto next = variants[i].next;
        searches.push_back({variants[i].name, [next](const std::uint8_t* w, std::int64_t l) {
                                return dv::prefilter::FindFrameWith(next, w, l);
                            }});
    }
    return searches;
}

// Every search agrees with the reference on `window`, which must be exactly its bytes so a
// read past the end shows under a sanitizer.
void ExpectAllAgree(const Bytes& window, const std::string& what) {
    const std::int64_t expected =
        dv::FindFrameReference(window.data(), static_cast<std::int64_t>(window.size()));
    for (const Search& search : AllSearches()) {
        EXPECT_EQ(search.find(window.data(), static_cast<std::int64_t>(window.size())), expected)
            << search.name << " on " << what;
    }
}

Bytes Random(std::size_t size, std::mt19937& rng) {
    Bytes bytes(size);
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(rng());
    }
    return bytes;
}

void Plant(Bytes& window, std::size_t offset) {
    testdv::WriteFrame(window.data() + offset);
}

// One identifier byte of a frame made wrong in the examined bits.
struct NearMiss {
    const char* name;
    int sequence;
    int block;
    int byte;
    std::uint8_t flip;
};

constexpr NearMiss NearMisses[] = {
    {"HeaderType", 0, 0, 0, 0x20},
    {"HeaderSequence", 0, 0, 1, 0x10},
    {"HeaderDbn", 0, 0, 2, 0x01},
    {"SubcodeType", 0, 1, 0, 0x80},
    {"SubcodeSequence", 0, 1, 1, 0x80},
    {"SubcodeDbn", 0, 1, 2, 0x80},
    {"SecondSubcodeDbn", 0, 2, 2, 0x02},
    {"VauxType", 0, 3, 0, 0x40},
    {"MiddleVideoDbn", 6, 77, 2, 0x04},
    {"LastBlockType", 11, 149, 0, 0x20},
    {"LastBlockSequence", 11, 149, 1, 0x10},
    {"LastBlockDbn", 11, 149, 2, 0x01},
};

TEST(FrameSearchDiff, PlantedFramesAndNearMissesAtEveryKindOfOffset) {
    std::mt19937 rng(1);
    const std::size_t windowSize = dv::WindowSize;
    const std::size_t lastCandidate = Frame;
    // Offsets around the lanes' edges and the window's ends.
    const std::size_t offsets[] = {0,
                                   1,
                                   7,
                                   8,
                                   15,
                                   16,
                                   31,
                                   32,
                                   33,
                                   4095,
                                   77777,
                                   lastCandidate - 32,
                                   lastCandidate - 1,
                                   lastCandidate};
    for (std::size_t offset : offsets) {
        Bytes window = Random(windowSize, rng);
        Plant(window, offset);
        ExpectAllAgree(window, "frame at " + std::to_string(offset));
        for (const NearMiss& miss : NearMisses) {
            Bytes broken = window;
            broken[offset + BlockOffset(miss.sequence, miss.block) + miss.byte] ^= miss.flip;
            ExpectAllAgree(broken, std::string(miss.name) + " at " + std::to_string(offset));
            // A good frame after the broken one is found instead.
            if (offset + 200 <= lastCandidate) {
                Plant(broken, lastCandidate);
                ExpectAllAgree(broken, std::string(miss.name) + " then a frame");
            }
        }
    }
}

TEST(FrameSearchDiff, FrameOnePastTheLastCandidateIsNotFound) {
    std::mt19937 rng(2);
    for (std::size_t length : {Frame + 1, Frame + 100, std::size_t{dv::WindowSize}}) {
        const std::size_t last = std::min(Frame, length - Frame);
        Bytes window = Random(length + 1, rng);
        Plant(window, last + 1);
        window.resize(length); // the frame is cut off by one byte
        ExpectAllAgree(window, "one past, length " + std::to_string(length));
        Bytes fits = Random(length, rng);
        Plant(fits, last);
        ExpectAllAgree(fits, "at last, length " + std::to_string(length));
        EXPECT_EQ(dv::FindFrame(fits.data(), static_cast<std::int64_t>(length)),
                  static_cast<std::int64_t>(last));
    }
}

TEST(FrameSearchDiff, WindowsShorterThanAFrameHaveNoCandidate) {
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{80}, Frame - 1}) {
        Bytes window(length, 0);
        if (length >= 163) { // a frame's opening blocks, all that fit
            std::copy_n(testdv::MakeFrame().begin(), length, window.begin());
        }
        ExpectAllAgree(window, "length " + std::to_string(length));
        EXPECT_EQ(dv::FindFrame(window.data(), static_cast<std::int64_t>(length)), -1);
    }
}

TEST(FrameSearchDiff, ZerosRandomBytesAndFramesBehindThem) {
    std::mt19937 rng(3);
    Bytes zeros(dv::WindowSize, 0);
    ExpectAllAgree(zeros, "zeros");
    Plant(zeros, 100001);
    ExpectAllAgree(zeros, "frame after zeros");
    for (int i = 0; i < 20; ++i) {
        Bytes window = Random(dv::WindowSize, rng);
        ExpectAllAgree(window, "random " + std::to_string(i));
        Plant(window, rng() % (Frame + 1));
        ExpectAllAgree(window, "random with frame " + std::to_string(i));
    }
}

// Frames whose first n blocks are right and whose rest is garbage, packed closely so that
// many offsets get far into the full test, with the one whole frame last.
TEST(FrameSearchDiff, ManyPartialFramePrefixes) {
    std::mt19937 rng(4);
    const Bytes frame = testdv::MakeFrame();
    const std::size_t prefixBlocks[] = {1, 2, 3, 6, 150, 1799};
    for (std::size_t blocks : prefixBlocks) {
        Bytes window = Random(dv::WindowSize, rng);
        const std::size_t step = std::max<std::size_t>(blocks * dv::BlockSize, 97);
        for (std::size_t o = 3; o + blocks * dv::BlockSize < Frame; o += step + 1) {
            std::copy_n(frame.begin(), blocks * dv::BlockSize, window.begin() + o);
        }
        ExpectAllAgree(window, "prefixes of " + std::to_string(blocks) + " blocks");
        Plant(window, Frame - 5);
        ExpectAllAgree(window, "prefixes of " + std::to_string(blocks) + " blocks, then a frame");
    }
}

// A 525/60 frame: a 625/50 frame's first ten sequences, its header saying 60 fields; cut short
// where the window ends before it does.
void PlantNtsc(Bytes& window, std::size_t offset) {
    const Bytes frame = testdv::MakeFrame();
    const std::size_t room = window.size() - offset;
    std::copy_n(frame.begin(), std::min<std::size_t>(dv::NtscFrameSize, room),
                window.begin() + offset);
    window[offset + dv::HeaderDsfByte] &= ~dv::HeaderDsfBit;
}

// The one look at a window against its two parts, the frame search and the count of the
// 525/60 frames before the frame, each looking for itself.
TEST(FrameSearchDiff, OneLookFindsWhatTheSearchAndTheNtscCountFind) {
    struct Case {
        const char* name;
        std::size_t length;
        std::vector<std::size_t> ntsc; // 525/60 frames, in order
        std::vector<std::size_t> pal;  // then 625/50 frames
        std::int64_t counted;          // the 525/60 frames before the first 625/50 one
        // Where set, the opening blocks of a frame 40 bytes before the first 525/60 frame,
        // inside its header block: the count steps a block on from there, past that frame.
        bool decoyBefore = false;
    };
    const std::size_t ntsc = dv::NtscFrameSize;
    const Case cases[] = {
        {"nothing", dv::WindowSize, {}, {}, 0},
        {"two back to back", dv::WindowSize, {10, 10 + ntsc}, {}, 2},
        {"one, then a frame", dv::WindowSize, {3}, {3 + ntsc + 77}, 1},
        {"a frame first, one behind it", dv::WindowSize, {Frame + 16}, {5}, 0},
        {"one just below the frame size", dv::WindowSize, {Frame - 1}, {}, 1},
        {"one at the frame size", dv::WindowSize, {Frame}, {}, 0},
        {"the file's tail: one beyond the frame search", Frame + 10000, {20000}, {}, 1},
        {"the file's tail: one at its last place", Frame + 10000, {34000}, {}, 1},
        {"the file's tail: one cut short", Frame + 10000, {34001}, {}, 0},
        {"the file's tail, shorter than a frame", ntsc + 500, {500}, {}, 1},
        {"skipped behind a place that is none", dv::WindowSize, {4000}, {}, 0, true},
    };
    for (const Case& c : cases) {
        std::mt19937 rng(5);
        Bytes window = Random(c.length, rng);
        for (std::size_t at : c.ntsc) {
            PlantNtsc(window, at);
        }
        for (std::size_t at : c.pal) {
            Plant(window, at);
        }
        if (c.decoyBefore) {
            const Bytes frame = testdv::MakeFrame();
            const std::size_t at = c.ntsc.front() - 40;
            std::copy_n(frame.begin(), 3, window.begin() + at);
            std::copy_n(frame.begin() + dv::BlockSize, 3, window.begin() + at + dv::BlockSize);
        }
        const auto length = static_cast<std::int64_t>(window.size());
        const std::int64_t frame = dv::FindFrame(window.data(), length);
        const std::int64_t count =
            dv::CountNtscFrames(window.data(), frame >= 0 ? frame : dv::FrameSize, length);
        const dv::WindowFind found = dv::SearchWindow(window.data(), length);
        EXPECT_EQ(found.frame, frame) << c.name;
        EXPECT_EQ(found.ntscFrames, count) << c.name;
        EXPECT_EQ(count, c.counted) << c.name;
    }
}

} // namespace
