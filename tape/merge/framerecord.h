#pragma once

#include "engine/framedamage.h"

#include <array>
#include <cstdint>

// What the merge keeps of one whole frame of a pass between reading it and writing the tape:
// where it is, what its subcode says, a key of its content and its damage. Nothing else of a
// frame stays in memory, so that a pass of any length costs a few bytes a frame.
namespace tape {

inline constexpr int KeySequences = 12; // one key per DIF sequence of a 625/50 frame

struct FrameRecord {
    // The frame's first byte in its file, and the blocks whose state is not Good, in one word.
    std::int64_t Offset() const { return static_cast<std::int64_t>(at_ & OffsetBits); }
    int Damaged() const { return static_cast<int>(at_ >> OffsetWidth); }
    void Place(std::int64_t offset, int damaged) {
        at_ = (static_cast<std::uint64_t>(offset) & OffsetBits) |
              static_cast<std::uint64_t>(damaged) << OffsetWidth;
    }
    // Recording date and time in seconds since 1970 (a DV date is 1970-2069); -1 without one.
    std::int64_t Recorded() const {
        return recorded_ == NoRecording ? std::int64_t{-1} : std::int64_t{recorded_};
    }
    void SetRecorded(std::int64_t seconds) {
        recorded_ = seconds < 0 ? NoRecording : static_cast<std::uint32_t>(seconds);
    }

    std::int32_t timecode = -1;  // as read, at 25 a second; -1 without one
    std::int32_t tapeCount = -1; // the timecode with a lone misread, repeat or gap mended
    // Per sequence, a hash of its video blocks where every one of them is undamaged (bit s of
    // keyMask): two copies of one place agree wherever both are whole.
    std::array<std::uint16_t, KeySequences> keys{};
    std::uint16_t keyMask = 0;  // and SoundKeyBit: soundKey holds
    std::uint16_t soundKey = 0; // a hash of all audio blocks, where every one is undamaged:
                                // what tells frames of a still picture apart without timecode

private:
    static constexpr int OffsetWidth = 48; // 256 TiB
    static constexpr std::uint64_t OffsetBits = (std::uint64_t{1} << OffsetWidth) - 1;
    static constexpr std::uint32_t NoRecording = 0xFFFFFFFF;
    std::uint32_t recorded_ = NoRecording;
    std::uint64_t at_ = 0;
};
inline constexpr std::uint16_t SoundKeyBit = 0x8000;
inline constexpr std::uint16_t PictureKeys = (1u << KeySequences) - 1;
// The merge's memory figure is 64 bytes a frame: the record, and the alignment's work on it.
static_assert(sizeof(FrameRecord) == 48);

// The record of the 144000 bytes at `frame`, found at `offset`; `states` is scratch room for
// the blocks' states, filled on return. `assessed`: the frame's damage, read with its frame
// test, `states` already filled with it.
FrameRecord RecordFrame(const std::uint8_t* frame, std::int64_t offset, dv::BlockStates& states,
                        const dv::FrameDamage* assessed = nullptr);

// Whether two frames hold one picture, from their keys alone.
enum class Likeness { Different, Unknown, Same };
Likeness CompareContent(const FrameRecord& a, const FrameRecord& b);
// Whether the sound of both is whole and not the same.
bool SoundDiffers(const FrameRecord& a, const FrameRecord& b);

// Mends each record's tapeCount from its neighbours' timecodes.
void MendTapeCounts(FrameRecord* records, std::int64_t count);

} // namespace tape
