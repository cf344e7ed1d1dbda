#pragma once

#include <array>
#include <cstdint>

// The fixed layout of one 625/50 (PAL) DV frame: 12 DIF sequences of 150 blocks of 80 bytes.
namespace dv {

inline constexpr std::int64_t BlockSize = 80;
inline constexpr int BlocksPerSequence = 150;
inline constexpr int SequencesPerFrame = 12; // 625/50; the 525/60 system's 10 are not handled
inline constexpr int BlocksPerFrame = BlocksPerSequence * SequencesPerFrame;
inline constexpr std::int64_t FrameSize = BlocksPerFrame * BlockSize; // 144000
inline constexpr std::int64_t WindowSize = 2 * FrameSize;             // 288000

// A 525/60 (NTSC) frame has the same sequences, 10 of them. The run handles none, but a file
// may hold some, and the user wants to know.
inline constexpr int NtscSequencesPerFrame = 10;
inline constexpr int NtscBlocksPerFrame = BlocksPerSequence * NtscSequencesPerFrame;
inline constexpr std::int64_t NtscFrameSize = NtscBlocksPerFrame * BlockSize; // 120000

// The header block's byte 3, bit 7 (DSF): set in a 625/50 frame, clear in a 525/60 one.
inline constexpr int HeaderDsfByte = 3;
inline constexpr std::uint8_t HeaderDsfBit = 0x80;

// Section types carried in bits 7-5 of a block's first identifier byte.
enum SectionType : std::uint8_t {
    SctHeader = 0,
    SctSubcode = 1,
    SctVaux = 2,
    SctAudio = 3,
    SctVideo = 4,
};

// Identifier bytes of a DIF block.
inline constexpr int Id0 = 0; // bits 7-5: section type
inline constexpr int Id1 = 1; // bits 7-4: DIF sequence number
inline constexpr int Id2 = 2; // DIF block number within its section type

inline constexpr std::uint8_t SectionTypeOf(std::uint8_t id0) {
    return id0 >> 5;
}
inline constexpr std::uint8_t SequenceOf(std::uint8_t id1) {
    return id1 >> 4;
}

// In every sequence of a frame the subcode and VAUX blocks, the only ones a patch changes,
// stand at these positions and nowhere else.
inline constexpr int FirstSubcodeBlock = 1;
inline constexpr int LastVauxBlock = 5;
inline constexpr int FirstVauxBlock = 3;

// The audio blocks of a sequence: one, then fifteen video blocks, nine times over.
inline constexpr int FirstAudioBlock = 6;
inline constexpr int AudioBlockStride = 16;
inline constexpr int AudioBlocksPerSequence = 9;

// What a block at a given position of a DIF sequence must identify itself as.
struct BlockIdentity {
    std::uint8_t sectionType;
    std::uint8_t dbn;
};

// The same in every sequence: header, 2 subcode, 3 VAUX, then 9 runs of one audio block
// followed by 15 video blocks.
extern const std::array<BlockIdentity, BlocksPerSequence> SequenceLayout;

} // namespace dv
