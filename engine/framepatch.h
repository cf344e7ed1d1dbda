#pragma once

#include <cstdint>
#include <string_view>

enum class AspectChoice { Unchanged, Normal4x3, Wide16x9 };

struct PatchOptions {
    bool rewriteTimecode = false;
    AspectChoice aspect = AspectChoice::Unchanged;
    // With rewriteTimecode, the title time code also in SSYB 0 of every subcode block, in
    // place of the empty pack: ffmpeg and the programs built on it read it only there. The
    // window never sets it.
    bool timecodeInSsyb0 = false;
};

// Rewrites the frame of FrameBuffer that starts at `offset`: with rewriteTimecode, every
// subcode block gets the title time code `tc` (HH:MM:SS:FF) in SSYBs 3 and 5 (and 0, with
// timecodeInSsyb0) and empty packs in the others; with an aspect choice, every VAUX source control
// pack gets its display mode. Blocks are recognised by their section type alone, so a damaged frame
// is patched as well.
void PatchFrame(std::string_view tc, std::int64_t offset, const PatchOptions& options);

// The same for a frame that has passed IsFrameAt: its blocks are where the layout puts them,
// so only the subcode and VAUX positions need to be visited. Same result, far less memory.
void PatchRecognisedFrame(std::string_view tc, std::int64_t offset, const PatchOptions& options);

namespace dv {

// The same on any 144000 bytes.
void PatchFrameBytes(std::uint8_t* frame, std::string_view tc, const PatchOptions& options);
void PatchRecognisedFrameBytes(std::uint8_t* frame, std::string_view tc,
                               const PatchOptions& options);

} // namespace dv
