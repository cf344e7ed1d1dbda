#pragma once

#include <cstdint>

// What a frame's audio auxiliary data (AAUX) says about its sound: the format from the source
// pack and the record-start mark from the source control pack. Each audio block carries one
// AAUX pack in its bytes 3-7, ahead of its 72 sample bytes.
namespace dv {

inline constexpr int AauxPackStart = 3;
inline constexpr int AudioSampleStart = AauxPackStart + 5; // 8
inline constexpr int AudioSampleBytes = 72;

inline constexpr std::uint8_t PackAudioSource = 0x50;
inline constexpr std::uint8_t PackAudioSourceControl = 0x51;

// Quantisation (source pack PC4, bits 2-0).
inline constexpr std::uint8_t Quantisation16Bit = 0;
inline constexpr std::uint8_t Quantisation12Bit = 1;

struct AudioFacts {
    bool present = false;          // an AAUX source pack was found
    std::uint8_t sampleRate = 0;   // PC4 bits 5-3: 0 48 kHz, 1 44.1 kHz, 2 32 kHz
    std::uint8_t quantisation = 0; // PC4 bits 2-0: 0 16-bit linear, 1 12-bit non-linear
    std::uint8_t channelCode = 0;  // PC2 bits 6-5 (CHN): 0 two channels, 1 four
    std::uint8_t audioMode = 0;    // PC2 bits 3-0
    bool controlPresent = false;   // an AAUX source control pack was found
    bool recordStart = false;      // its REC ST bit (PC2 bit 7) is clear: active low

    int SampleRateHz() const; // 0 for a code with no rate
    int Bits() const;         // 16, 12, 20 or 0
    int Channels() const { return channelCode == 0 ? 2 : 4; }
    // The part of the source pack that says how the sound is coded.
    bool SameFormat(const AudioFacts& other) const {
        return sampleRate == other.sampleRate && quantisation == other.quantisation &&
               channelCode == other.channelCode && audioMode == other.audioMode;
    }
};

// The first AAUX source and source control packs of the audio blocks of the 625/50 frame at
// `frame`. Blocks are taken by their place in the sequence, so damaged identifiers do not hide
// a pack.
AudioFacts ReadAudioFacts(const std::uint8_t* frame);

} // namespace dv
