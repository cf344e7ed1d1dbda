#pragma once

#include <cstdint>

// Where the packs of a frame's metadata lie inside its subcode and VAUX blocks, and the packs
// this program reads or writes. A pack is a header byte naming it, then PC1..PC4.
namespace dv {

// Subcode block: six sync blocks (SSYB) of 8 bytes from byte 3, each holding one pack.
inline constexpr int SsybStart = 3;
inline constexpr int SsybSize = 8;
inline constexpr int SsybsPerBlock = 6;
inline constexpr int SsybId0 = 0;
inline constexpr int SsybId1 = 1;
inline constexpr int SsybParity = 2;
inline constexpr int SsybPack = 3;
inline constexpr std::uint8_t SsybId0Value = 0x80;
inline constexpr std::uint8_t SsybParityValue = 0xFF;

// VAUX block: fifteen packs of 5 bytes from byte 3.
inline constexpr int VauxPackStart = 3;
inline constexpr int PackSize = 5;
inline constexpr int PacksPerVauxBlock = 15;

inline constexpr std::uint8_t PackTitleTimecode = 0x13;
inline constexpr std::uint8_t PackSourceControl = 0x61;
inline constexpr std::uint8_t PackRecordingDate = 0x62;
inline constexpr std::uint8_t PackRecordingTime = 0x63;
inline constexpr std::uint8_t PackNoInfo = 0xFF;

// Source control PC2, bits 2-0: display select mode.
inline constexpr int SourceControlDisplayByte = 2;
inline constexpr std::uint8_t DisplayModeMask = 0x07;
inline constexpr std::uint8_t DisplayMode4x3 = 0x00;
inline constexpr std::uint8_t DisplayMode16x9 = 0x02;

} // namespace dv
