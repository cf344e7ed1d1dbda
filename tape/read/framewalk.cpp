#include "tape/read/framewalk.h"

#include "engine/framerecognition.h"
#include "engine/framesearch.h"

#include <algorithm>
#include <cstring>

using dv::FrameSize;
using dv::WindowSize;

namespace {

// In a container the next frame nearly always lies just past the last one: at once (QuickTime's
// samples of a chunk), or after a few chunk headers (AVI's '00dc' and its size, with the
// '01wb' audio chunk and an index chunk of its own before it now and then). The frame test
// at those places spares the search nearly every window; only where they hold no frame is
// the window searched.
constexpr std::int64_t ChunkHeaderSize = 8; // four-letter id, 32-bit little-endian size
constexpr std::int64_t ListHeaderSize = 12; // a LIST's header and its form type ('rec ')
constexpr int MaxChunksFollowed = 8;
// How far past a frame's length the likely places are looked for: an AVI's audio chunk of a
// frame (7680 bytes at 48 kHz, twice that at 96 kHz) and its headers. Only that much is read
// for them, so that the bytes of a window are not moved to the buffer's front every frame.
constexpr std::int64_t LikelyReach = 32768;

bool IsChunkId(const std::uint8_t* id) {
    for (int i = 0; i < 4; ++i) {
        const bool letter = (id[i] >= '0' && id[i] <= '9') || (id[i] >= 'A' && id[i] <= 'Z') ||
                            (id[i] >= 'a' && id[i] <= 'z') || id[i] == ' ';
        if (!letter) {
            return false;
        }
    }
    return true;
}

} // namespace

void FrameWalk::SetFrameTest(FrameTest test, void* context) {
    test_ = test;
    testContext_ = context;
}

bool FrameWalk::IsFrame(const std::uint8_t* frame) const {
    return test_ != nullptr ? test_(testContext_, frame) : dv::IsFrameStart(frame);
}

std::int64_t FrameWalk::LikelyFrame(const std::uint8_t* window, std::int64_t length) const {
    const auto frameAt = [&](std::int64_t o) {
        return o + FrameSize <= length && IsFrame(window + o);
    };
    if (frameAt(0)) {
        return 0;
    }
    std::int64_t o = 0;
    for (int i = 0; i < MaxChunksFollowed && o + ListHeaderSize <= length && o <= FrameSize; ++i) {
        const std::uint8_t* header = window + o;
        if (!IsChunkId(header)) {
            return -1;
        }
        if (std::memcmp(header, "LIST", 4) == 0) {
            o += ListHeaderSize; // its chunks follow inside it
            continue;
        }
        if (frameAt(o + ChunkHeaderSize)) {
            return o + ChunkHeaderSize;
        }
        const std::int64_t size = std::int64_t{header[4]} | std::int64_t{header[5]} << 8 |
                                  std::int64_t{header[6]} << 16 | std::int64_t{header[7]} << 24;
        o += ChunkHeaderSize + size + (size & 1); // chunks are padded to an even length
    }
    return -1;
}

FrameWalk::FrameWalk(FileServices& files, FileHandle file, std::int64_t size, Mode mode)
    : files_(files), file_(file), size_(size), mode_(mode),
      buffer_(std::make_unique<std::uint8_t[]>(Capacity + 2 * dv::BlockSize)) {}

const std::uint8_t* FrameWalk::Hold(std::int64_t position, std::int64_t count, std::int64_t& held,
                                    bool fill) {
    const std::int64_t wanted = std::min(position + count, size_);
    if (position < start_ || position > end_) {
        start_ = end_ = position; // not reached by the walk, which only moves on
    }
    if (end_ < wanted) {
        const std::int64_t keep = end_ - position;
        if (position != start_) {
            std::memmove(buffer_.get(), buffer_.get() + (position - start_),
                         static_cast<std::size_t>(keep));
        }
        start_ = position;
        end_ = position + keep;
        // The file is read straight through; a seek only where it is not already there.
        if (filePosition_ != end_ && files_.Seek(file_, end_, SeekOrigin::Start) != end_) {
            return nullptr;
        }
        const std::int64_t room = fill ? Capacity - keep : wanted - end_;
        const std::int64_t rc =
            files_.Read(file_, buffer_.get() + keep, std::min(room, size_ - end_));
        if (rc < 0) {
            filePosition_ = -1;
            return nullptr;
        }
        end_ += rc;
        filePosition_ = end_;
    }
    held = std::min(end_ - position, count);
    return buffer_.get() + (position - start_);
}

void FrameWalk::Reject(void* walk, std::int64_t offset) {
    auto* self = static_cast<FrameWalk*>(walk);
    if (self->rejectedCount_ < MaxRejected) {
        self->rejected_[self->rejectedCount_++] = offset;
    } else {
        self->rejectedOverflow_ = true;
    }
}

std::int64_t FrameWalk::Search(const std::uint8_t* window, std::int64_t length) {
    // The frame search, each place its quick look lets through tested as the walk tests one.
    const std::int64_t last = std::min(FrameSize, length - FrameSize);
    for (std::int64_t o = dv::NextFrameCandidate(window, 0, last); o >= 0;
         o = dv::NextFrameCandidate(window, o + 1, last)) {
        if (IsFrame(window + o)) {
            return o;
        }
        Reject(this, o);
    }
    return -1;
}

std::int64_t FrameWalk::NextWholeFrame(std::int64_t position) {
    std::int64_t held = 0;
    const std::uint8_t* window = Hold(position, WindowSize, held);
    if (window == nullptr) {
        return -1;
    }
    const std::int64_t next = dv::FindFrame(window, held);
    // None in reach (blank tape, a run of broken frames): the step holds, as a run sees it.
    return next > 0 ? next : FrameSize;
}

FrameWalk::End FrameWalk::Run(const std::function<bool(const WalkStep&)>& visit) {
    const bool searched = mode_ == Mode::Searched;
    for (std::int64_t position = 0; position < size_;) {
        WalkStep step;
        step.position = position;
        // Where the last frame lay at a likely place, a searched window first only as far as
        // the likely places reach.
        step.data = searched && likelyLast_
                        ? Hold(position, FrameSize + LikelyReach, step.length, false)
                        : Hold(position, searched ? WindowSize : FrameSize, step.length);
        if (step.data == nullptr) {
            return End::ReadFailed;
        }
        std::int64_t advance = FrameSize;
        if (!searched) { // frame by frame, from the start or from where the step was regained
            step.frame = step.length == FrameSize ? 0 : -1;
            step.recognised = step.frame == 0 && IsFrame(step.data);
            if (mode_ == Mode::InStep && step.frame == 0 && !step.recognised) {
                const std::int64_t next = NextWholeFrame(position);
                if (next < 0) {
                    return End::ReadFailed;
                }
                // Hold may have moved the bytes to the buffer's front.
                step.data = Hold(position, FrameSize, step.length);
                if (next != FrameSize) { // out of step: no frame starts here
                    step.frame = -1;
                    step.passedBy = next;
                    advance = next;
                }
            }
        } else { // the scan pass's windows: two frames, yielding at most their first frame
            rejectedCount_ = 0;
            rejectedOverflow_ = false;
            step.frame = LikelyFrame(step.data, step.length);
            // Found there, nothing before it was searched: a reader of the bytes outside
            // frames looks at those few itself.
            const bool likely = step.frame >= 0;
            if (!likely && likelyLast_) {
                step.data = Hold(position, WindowSize, step.length);
                if (step.data == nullptr) {
                    return End::ReadFailed;
                }
            }
            if (!likely) {
                step.frame = Search(step.data, step.length);
            }
            likelyLast_ = likely;
            step.recognised = step.frame >= 0;
            if (likely) {
                step.rejected = rejected_.data();
                step.searchedTo = 0;
            } else if (!rejectedOverflow_) {
                step.rejected = rejected_.data();
                step.rejectedCount = rejectedCount_;
                step.searchedTo = step.frame >= 0
                                      ? step.frame
                                      : std::max<std::int64_t>(
                                            0, std::min(FrameSize, step.length - FrameSize) + 1);
            }
            advance = step.frame >= 0 ? step.frame + FrameSize : FrameSize;
        }
        step.covered = std::min(advance, step.length);
        if (!visit(step) || step.length == 0) {
            break;
        }
        position += advance;
    }
    return End::Completed;
}
