#pragma once

#include "tape/merge/framerecord.h"

#include <cstdint>
#include <span>
#include <vector>

// Places every frame of every pass on one timeline of the tape, from the passes' records
// alone. No window: anchors (frames that passes agree on by content, timecode and recording
// time) are chained in order over the whole tape; between two anchors each pass's frames are
// matched by content where they can be and by their count from the anchors where they cannot.
namespace tape {

inline constexpr int MaxAlignedPasses = 16;
inline constexpr std::int32_t NoPlace = -1; // a repeated frame, dropped

// A stretch of places between two anchors that needs saying in the report.
struct AlignedStretch {
    enum class Kind {
        ByCount,        // held by several passes, matched by their count only
        LengthsDiffer,  // held by several passes between the same anchors, in other lengths
        MatchesNothing, // a pass's frames that match no other pass's where others have some
    };
    Kind kind = Kind::ByCount;
    std::int64_t firstPlace = 0, lastPlace = 0;
    int pass = -1; // for MatchesNothing: the pass, in the order given
    // For LengthsDiffer: the frames each pass holds there (in the order given; -1: none).
    std::vector<std::int64_t> lengths;
};

struct Alignment {
    // For each pass (in the order given), the place of each of its frames; places rise with
    // the frames of a pass, and no two frames of one pass share one. NoPlace: a repeat.
    std::vector<std::vector<std::int32_t>> placeOf;
    std::int64_t places = 0;
    std::int64_t anchors = 0;
    std::vector<std::int64_t> matched;  // per pass: its frames on a place another pass has
    std::vector<std::int64_t> repeated; // per pass: frames dropped as repeats
    std::vector<AlignedStretch> stretches;
    std::int64_t byCountFrames = 0; // frames placed by their count alone beside others
};

// Lines the passes up; the first pass only breaks ties of order that nothing else decides,
// so any order of the same passes gives the same places.
Alignment AlignPasses(std::span<const std::span<const FrameRecord>> passes);

} // namespace tape
