#pragma once

#include "engine/framepatch.h"

#include <cstdint>
#include <string>

// What a fix may have written into the frames of a result, checked frame by frame through a
// file. Inside a frame that passes the frame test a fix writes only the SSYBs of the subcode
// blocks (bytes 3-50: every SSYB's identifiers and pack) and bits 2-0 of PC2 of the VAUX
// source control packs (0x61); every other byte of the frame stays as it was.
//
// What it writes is the same throughout a file: a title timecode pack (0x13) in SSYBs 3 and 5
// (and 0, with --ffmpeg-timecode) of every subcode block, the same in every copy of a frame,
// valid BCD and counting up by one frame a frame from the first, with empty packs in the other
// SSYBs; and one display mode, 4:3 or 16:9, in every source control pack. Where a fix did not
// set them, the subcode or the display modes are unchanged throughout.
class WrittenMetadata {
public:
    // A difference a fix cannot have made: its byte in RESULT and in ORIGINAL, the frame, the
    // block kind and why.
    struct Fault {
        std::int64_t resultOffset = -1;
        std::int64_t originalOffset = -1;
        std::int64_t frame = -1;
        std::string where;
        std::string why;
    };

    // Frame `index` of ORIGINAL (`original`, at file offset `originalAt`) against its RESULT
    // (`result`, at `resultAt`); the frame passes the frame test in ORIGINAL, so its blocks are
    // where the layout puts them. False with `fault` set at the first thing no fix writes.
    bool CheckFrame(const std::uint8_t* original, const std::uint8_t* result, std::int64_t index,
                    std::int64_t originalAt, std::int64_t resultAt, Fault& fault);

    std::int64_t Frames() const { return frames_; }
    // What the frames of RESULT say as a fix writes it, for the container's fields: the one
    // display mode of all of them, 4:3 or 16:9 (Unchanged if they hold no such one), and frame
    // 0's timecode HH:MM:SS:FF where all count on from it (empty if they do not).
    AspectChoice Aspect() const;
    std::string FirstTimecode() const;

private:
    bool Subcode(const std::uint8_t* original, const std::uint8_t* result, Fault& fault);
    bool Vaux(const std::uint8_t* original, const std::uint8_t* result, Fault& fault);
    void Note(Fault& slot, std::int64_t at, const std::string& where, const std::string& why);

    std::int64_t frames_ = 0;
    std::int64_t index_ = 0;      // of the frame being checked
    std::int64_t originalAt_ = 0; // its file offsets
    std::int64_t resultAt_ = 0;

    // The timecode: whether a frame's subcode was written, and the first frame that does not
    // count on from the first (frames before a write show only at the end).
    bool timecodeWritten_ = false;
    bool counting_ = false; // the first frame's timecode is known
    std::int32_t base_ = 0; // the count of frame 0
    bool ssyb0_ = false;    // the first frame carries it in SSYB 0 too
    Fault countFault_;

    // The display mode of the source control packs.
    bool modeWritten_ = false;
    bool modeSeen_ = false;
    std::uint8_t mode_ = 0;
    Fault modeFault_;
};
