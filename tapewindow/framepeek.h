#pragma once

#include "engine/thumbnail.h"
#include "run/fileservices.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A frame of an examined file read again on demand, for the timeline's pointer and the takes'
// pictures: where each frame lies in the file, and the one frame last read kept.
namespace tapewindow {

// Where each whole frame of a file starts, as runs of frames that follow one another: one run
// for a raw file read in step, one a frame for a searched file (16 bytes each).
class FrameOffsets {
public:
    // The next frame's offset.
    void Add(std::int64_t offset);
    void Clear() {
        runs_.clear();
        frames_ = 0;
    }
    std::int64_t Frames() const { return frames_; }
    // What the runs take in memory, room for the next ones included.
    std::int64_t HeldBytes() const {
        return static_cast<std::int64_t>(runs_.capacity() * sizeof(Run));
    }
    // The offset of the frame, or -1 past the last.
    std::int64_t OffsetOf(std::int64_t frame) const;

private:
    struct Run {
        std::int64_t frame;
        std::int64_t offset;
    };
    std::vector<Run> runs_;
    std::int64_t frames_ = 0;
};

struct FramePeek {
    std::int64_t frame = -1;
    std::string timecode; // HH:MM:SS:FF, or "none"
    std::string recorded; // the recording date and time, or "none"
    dv::Thumbnail thumbnail;
};

class FramePeeker {
public:
    FramePeeker();

    // The frame of the file, read from the disk unless it is the one read last; nullptr when
    // it cannot be read (the file gone or cut shorter since it was examined).
    const FramePeek* Peek(FileServices& files, const std::string& path, const FrameOffsets& offsets,
                          std::int64_t frame);

private:
    std::unique_ptr<std::uint8_t[]> buffer_; // one frame, held from the start
    std::string path_;
    FramePeek last_;
};

} // namespace tapewindow
