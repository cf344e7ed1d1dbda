#pragma once

#include <cstdint>

namespace dv {

// Whether the 144000 bytes at `frame` are a 625/50 frame by their DIF block identifiers.
// Stops at the first block that does not fit, so a non-frame costs one block, usually.
bool IsFrameStart(const std::uint8_t* frame);

// The same test for sequence `s` of a frame alone: whether its 150 blocks at `sequence` fit.
// A frame passes where every one of its twelve sequences does.
bool IsFrameSequence(const std::uint8_t* sequence, int s);

// How far the `blocks` blocks from `start` (at most BlocksPerFrame) follow the 625/50 layout
// by the same identifier test: how many fit before the first that does not, and one past the
// last that fits (0 if none does), so a frame with a damaged stretch inside still shows where
// its blocks go on.
struct LayoutFit {
    int leading = 0;
    int end = 0;
};
LayoutFit FitLayout(const std::uint8_t* start, int blocks);

// Whether a whole 525/60 frame (10 sequences, 120000 bytes) starts at `frame`, which holds at
// least that many bytes: its first 1500 blocks fit the layout and its header says 60 fields.
bool IsNtscFrameStart(const std::uint8_t* frame);

// Whether the 80 bytes at `block` are the header block that begins a 525/60 frame: the first
// header block of a sequence 0, its DSF bit clear. A raw file that begins with one is 525/60.
bool IsNtscHeaderBlock(const std::uint8_t* block);

} // namespace dv
