/*
 * Models tape passes for the merge tests. It maps audio and video block indices to block numbers
 * in the frame, damages blocks the way a deck marks them, builds a blank-tape frame, compares
 * audio and video areas, and cuts ffmpeg's output into frames. Every sequence is taken as six
 * leading blocks, then nine groups of one audio block and fifteen video blocks; block numbers
 * become offsets as the number times BlockBytes.
 */
#include "tests/support/dvpasses.h"

#include "tests/support/dvbuilder.h"
#include "tests/support/ffmpeg.h"

#include <cstring>

namespace testdv {

int VideoPlace(int s, int k) {
    // Video comes after the group's audio block: s = 0, k = 15 gives 6 + 16 + 1 + 0 = 23.
    return s * BlocksPerSequence + FirstAudioVideo + k / 15 * 16 + 1 + k % 15;
}

int AudioPlace(int s, int k) {
    // Each audio block opens its group: s = 1, k = 2 gives 150 + 6 + 32 = 188.
    return s * BlocksPerSequence + FirstAudioVideo + k * 16;
}

void DamageVideo(PassFrame& frame, int place) {
    std::uint8_t* block = frame.data() + static_cast<std::size_t>(place) * BlockBytes;
    // The low nibble of byte 3 stays; only its upper nibble becomes 7.
    block[3] = static_cast<std::uint8_t>(0x70 | (block[3] & 0x0F));
    std::memset(block + 4, 0x5A, BlockBytes - 4);
}

void DamageAudio(PassFrame& frame, int place) {
    std::uint8_t* block = frame.data() + static_cast<std::size_t>(place) * BlockBytes;
    // Samples run from byte 8 to the block's end in byte pairs; 72 bytes is even, so i + 1 stays
    // inside the block.
    for (std::size_t i = 8; i < BlockBytes; i += 2) {
        block[i] = 0x80;
        block[i + 1] = 0x00;
    }
}

PassFrame Blank(const PassFrame& like) {
    PassFrame frame = like;
    for (int s = 0; s < Sequences; ++s) {
        // k starts at 1, so the header block stays; subcode and VAUX keep only their three
        // identifier bytes.
        for (int k = 1; k < FirstAudioVideo; ++k) {
            std::memset(frame.data() +
                            static_cast<std::size_t>(s * BlocksPerSequence + k) * BlockBytes + 3,
                        0xFF, BlockBytes - 3);
        }
        // 135 video blocks are the nine groups of fifteen.
        for (int k = 0; k < 135; ++k) {
            std::uint8_t* block =
                frame.data() + static_cast<std::size_t>(VideoPlace(s, k)) * BlockBytes;
            block[3] = 0xF0;
            std::memset(block + 4, 0x00, BlockBytes - 4);
        }
        for (int k = 0; k < 9; ++k) {
            DamageAudio(frame, AudioPlace(s, k));
        }
    }
    return frame;
}

bool SameAudioVideo(const PassFrame& a, const PassFrame& b) {
    for (int s = 0; s < Sequences; ++s) {
        const std::size_t at =
            static_cast<std::size_t>(s * BlocksPerSequence + FirstAudioVideo) * BlockBytes;
        if (std::memcmp(a.data() + at, b.data() + at,
                        (BlocksPerSequence - FirstAudioVideo) * BlockBytes) != 0) {
            return false;
        }
    }
    return true;
}

PassFrames SplitFrames(const std::vector<std::uint8_t>& bytes) {
    PassFrames frames;
    // A trailing partial frame is dropped.
    for (std::size_t at = 0; at + PassFrameBytes <= bytes.size(); at += PassFrameBytes) {
        frames.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + PassFrameBytes));
    }
    return frames;
}

PassFrames EncodeFrames(const std::string& path, int frames, const std::string& options) {
    // A failed encode gives an empty result, the same as zero frames.
    if (!EncodeDv(path, frames, DvSystem::Pal625, options)) {
        return {};
    }
    return SplitFrames(ReadFile(path));
}

} // namespace testdv
