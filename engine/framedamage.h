#pragma once

#include "engine/dvlayout.h"

#include <array>
#include <cstdint>

// How damaged a frame is, read from its DIF blocks alone (no decoding): what the deck marked
// as concealed or in error, and what it left unmarked but plainly wrong. For the archivist
// deciding what to capture again, and for merging passes block by block.
namespace dv {

// The state of one DIF block of a frame, from its bytes alone (no decoding).
enum class BlockState : std::uint8_t {
    Good,
    Damaged, // video: STA (high nibble of byte 3) not 0; audio: all 72 sample bytes the error
             // code (0x8000 for 16-bit samples, 0x800 for 12-bit, from the AAUX source pack);
             // subcode/VAUX: a pack with 0xFF bytes inside, or a copy disagreeing with the
             // frame's first copy
    Suspect, // audio: all samples repeat one other non-silent value (concealed unmarked)
};

// Indexed by the block's place in the frame: sequence * BlocksPerSequence + block (0..1799).
using BlockStates = std::array<BlockState, BlocksPerFrame>;

struct FrameDamage {
    int videoBlocksConcealed = 0;       // STA != 0
    int videoConcealedContinuity = 0;   // STA 2, 4, 6
    int videoConcealedNoContinuity = 0; // STA 10, 12, 14
    int videoErrorInMacroblock = 0;     // STA 7
    int videoErrorUnknownPlace = 0;     // STA 15
    int videoOtherStatus = 0;           // any other non-zero STA
    int audioBlocksError = 0;
    int audioBlocksSuspect = 0;
    int subcodeDisagreements = 0; // title timecode / recording date packs disagreeing with
                                  // the frame's first copy
    int damagedPacks = 0;         // packs with 0xFF bytes inside
    int evenSequenceDamagedBlocks = 0;
    int oddSequenceDamagedBlocks = 0;
    int VideoBlocksError() const { return videoErrorInMacroblock + videoErrorUnknownPlace; }
    int DamagedBlocks() const; // every block whose state is not Good
    bool Damaged() const { return DamagedBlocks() > 0; }
};

// Reads the 144000 bytes of a whole 625/50 frame at `frame`; fills `states` if not null.
// No allocation; fast enough for info's speed target (at most 1.5x a plain read).
FrameDamage AssessFrame(const std::uint8_t* frame, BlockStates* states = nullptr);

// The frame test (IsFrameStart) and AssessFrame in one pass, a sequence at a time while its
// blocks are still in the processor's nearest cache: whether the frame passes; `damage` (and
// `states`, if not null) are the frame's only where it does.
bool AssessIfFrameStart(const std::uint8_t* frame, FrameDamage& damage,
                        BlockStates* states = nullptr);

} // namespace dv
