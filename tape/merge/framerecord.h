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
    std::int64_t offset = 0;     // of the frame's first byte in its file
    std::int64_t recorded = -1;  // recording date and time in seconds; -1 without one
    std::int32_t timecode = -1;  // as read, at 25 a second; -1 without one
    std::int32_t tapeCount = -1; // the timecode with a lone misread, repeat or gap mended
    // Per sequence, a hash of its video blocks where every one of them is undamaged (bit s of
    // keyMask): two copies of one place agree wherever both are whole.
    std::array<std::uint16_t, KeySequences> keys{};
    std::uint16_t keyMask = 0;  // and SoundKeyBit: soundKey holds
    std::uint16_t soundKey = 0; // a hash of all audio blocks, where every one is undamaged:
                                // what tells frames of a still picture apart without timecode
    std::uint16_t damaged = 0;  // blocks whose state is not Good
};
inline constexpr std::uint16_t SoundKeyBit = 0x8000;
inline constexpr std::uint16_t PictureKeys = (1u << KeySequences) - 1;
static_assert(sizeof(FrameRecord) <= 64, "the merge's memory figure is 64 bytes a frame");

// The record of the 144000 bytes at `frame`, found at `offset`; `states` is scratch room for
// the blocks' states, filled on return.
FrameRecord RecordFrame(const std::uint8_t* frame, std::int64_t offset, dv::BlockStates& states);

// Whether two frames hold one picture, from their keys alone.
enum class Likeness { Different, Unknown, Same };
Likeness CompareContent(const FrameRecord& a, const FrameRecord& b);
// Whether the sound of both is whole and not the same.
bool SoundDiffers(const FrameRecord& a, const FrameRecord& b);

// Mends each record's tapeCount from its neighbours' timecodes.
void MendTapeCounts(FrameRecord* records, std::int64_t count);

} // namespace tape
