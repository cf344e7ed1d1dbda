#pragma once

#include "engine/dvlayout.h"

#include <array>
#include <cstdint>

// Where a 625/50 frame's picture lies in its video DIF blocks. Each video block carries one
// compressed macroblock: a 16x16 patch of the picture as four 8x8 luma DCT blocks (two by
// two) and one 8x8 block each of Cr and Cb (4:2:0). Five macroblocks from five places of the
// picture make a video segment, so that a lost stretch of tape spreads its damage thin.
namespace dv {

inline constexpr int PictureWidth = 720;
inline constexpr int PictureHeight = 576;
inline constexpr int MacroblockSize = 16;
inline constexpr int DctBlockSize = 8;

inline constexpr int VideoBlocksPerSequence = 135;
inline constexpr int VideoBlocksPerFrame = VideoBlocksPerSequence * SequencesPerFrame; // 1620

// A video block's byte 3: STA (the deck's error status) in the high nibble, QNO below.
inline constexpr int VideoStatusByte = 3;

// The DCT blocks of a macroblock, each from its first byte to the next one's: Y0 Y1 Y2 Y3 of
// 14 bytes, then Cr and Cb of 10. Each begins with its DC coefficient: 9 bits, two's
// complement, then the DCT mode bit and the class number.
inline constexpr int LumaBlocks = 4;
inline constexpr std::array<int, LumaBlocks> LumaBlockStart = {4, 18, 32, 46};
inline constexpr int CrBlockStart = 60;
inline constexpr int CbBlockStart = 70;

// The DC coefficient is eight times the block's mean less 128, stored quartered: the mean is
// half the stored value, plus 128.
inline constexpr int DcOffset = 128;
inline constexpr int DcScale = 2;

// The picture in super blocks: 12 rows of 5, each 9 macroblocks wide and 3 high.
inline constexpr int SuperBlockColumns = 5;
inline constexpr int MacroblocksAcrossSuperBlock = 9;
inline constexpr int MacroblocksDownSuperBlock = 3;
inline constexpr int MacroblocksPerSuperBlock =
    MacroblocksAcrossSuperBlock * MacroblocksDownSuperBlock; // 27
inline constexpr int MacroblocksPerSegment = SuperBlockColumns;

// The segment's m-th macroblock comes from super block column SegmentColumn[m], in the super
// block row (sequence + SegmentRowShift[m]) % 12.
inline constexpr std::array<int, MacroblocksPerSegment> SegmentColumn = {2, 1, 3, 0, 4};
inline constexpr std::array<int, MacroblocksPerSegment> SegmentRowShift = {2, 6, 8, 0, 4};

// Where a macroblock's top left corner lies, in macroblocks.
struct MacroblockPlace {
    std::uint8_t column = 0; // 0..44
    std::uint8_t row = 0;    // 0..35
};

// Macroblock k (0..26) of a super block: down its first column of three, up the next, and so
// on across.
constexpr MacroblockPlace PlaceInSuperBlock(int k) {
    const int column = k / MacroblocksDownSuperBlock;
    const int down = k % MacroblocksDownSuperBlock;
    const int row = column % 2 == 0 ? down : MacroblocksDownSuperBlock - 1 - down;
    return {static_cast<std::uint8_t>(column), static_cast<std::uint8_t>(row)};
}

// Where video block `v` (0..134, its number within the video blocks) of DIF sequence
// `sequence` belongs in the picture.
constexpr MacroblockPlace MacroblockOf(int sequence, int v) {
    const int segment = v / MacroblocksPerSegment;
    const int m = v % MacroblocksPerSegment;
    const int superRow = (sequence + SegmentRowShift[m]) % SequencesPerFrame;
    const MacroblockPlace inside = PlaceInSuperBlock(segment);
    return {
        static_cast<std::uint8_t>(SegmentColumn[m] * MacroblocksAcrossSuperBlock + inside.column),
        static_cast<std::uint8_t>(superRow * MacroblocksDownSuperBlock + inside.row)};
}

// The place in its DIF sequence (0..149) of video block `v`: after the header, subcode and
// VAUX blocks, runs of one audio block and fifteen video blocks.
inline constexpr int FirstRunBlock = 6;
inline constexpr int VideoBlocksPerRun = 15;
constexpr int VideoBlockPosition(int v) {
    return FirstRunBlock + (v / VideoBlocksPerRun) * (VideoBlocksPerRun + 1) + 1 +
           v % VideoBlocksPerRun;
}

} // namespace dv
