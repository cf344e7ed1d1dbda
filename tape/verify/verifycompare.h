#pragma once

#include "run/fileservices.h"

#include <cstdint>
#include <string>

// Whether RESULT is ORIGINAL with nothing changed but the metadata a fix writes: in the frames,
// the subcode and VAUX blocks past their identifiers; outside them, only the AVI or MOV
// container's own copies of the aspect and timecode (fix --follow-container), and only where
// ORIGINAL's chunk or box tree is sound.
//
// A copy or in-place result holds every byte of ORIGINAL in place: identical outside the
// frames a run finds in it (in a raw file every whole 144000-byte frame, recognised or not)
// and inside them outside their subcode and VAUX blocks; it is as long as ORIGINAL, or, for a
// raw ORIGINAL, shorter by its partial last frame, which a copy drops. A restore result is
// ORIGINAL's whole frames, as the frame search finds them, back to back and no more.
//
// Which of the two RESULT is, is told by its length: one a copy or in-place result can have is
// checked as such first; if that fails, or its length is only a whole number of frames, it is
// checked as a restore result. A raw ORIGINAL of whole frames that all pass the frame test
// has one result for both, and either proof holds.
struct Proof {
    enum class Kind { Unknown, Copy, Restore }; // Unknown: a length neither can have
    Kind kind = Kind::Unknown;
    bool proven = false;
    std::int64_t frames = 0;         // frames compared
    std::int64_t containerBytes = 0; // bytes that differ inside the container's own fields
    std::int64_t bytes = 0;          // the sizes of both files together
    std::string error;               // a file that could not be read: nothing is proven

    // The first difference, when not proven.
    std::int64_t resultOffset = -1;
    std::int64_t originalOffset = -1;
    std::int64_t frame = -1; // ORIGINAL's frame it lies in, -1 outside frames
    std::string where;       // the block kind (video, audio, header, ...), "outside frames",
                             // "block identifier" or "length"
    std::string message;     // the difference, as a sentence
    std::string lengthNote;  // why it was held as a restore result, a copy's length not fitting
};

Proof Verify(FileServices& files, const std::string& original, const std::string& result);
