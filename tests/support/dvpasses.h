#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Passes of a tape as the merge's tests make them: ffmpeg's frames, damaged in known blocks
// the way a deck marks damage, blank tape as a deck gives it, and the check that a merged
// frame holds the tape's audio and video blocks.
namespace testdv {

using PassFrame = std::vector<std::uint8_t>; // one 625/50 frame, 144000 bytes
using PassFrames = std::vector<PassFrame>;

inline constexpr std::size_t PassFrameBytes = 144000;
inline constexpr int BlocksPerSequence = 150;
inline constexpr int Sequences = 12;
inline constexpr std::size_t BlockBytes = 80;
inline constexpr int FirstAudioVideo = 6; // after the header, subcode and VAUX blocks

// The block number in the frame of the k-th of the 135 video blocks of sequence `s`, and of
// the k-th of its 9 audio blocks.
int VideoPlace(int s, int k);
int AudioPlace(int s, int k);

// Concealed, as a deck marks it: STA 7 and the bytes after it not the tape's.
void DamageVideo(PassFrame& frame, int place);
// Every 16-bit sample the error code.
void DamageAudio(PassFrame& frame, int place);
// No subcode or VAUX packs, every video block an error, the sound the error code.
PassFrame Blank(const PassFrame& like);

// Whether two frames hold the same audio and video blocks.
bool SameAudioVideo(const PassFrame& a, const PassFrame& b);

// The whole frames of a raw DV file's bytes.
PassFrames SplitFrames(const std::vector<std::uint8_t>& bytes);
// `frames` of ffmpeg's 625/50 DV made at `path` with its further options; empty if it failed.
PassFrames EncodeFrames(const std::string& path, int frames, const std::string& options);

} // namespace testdv
