/*
 * Reads a DV frame's audio facts from the AAUX packs of its audio blocks. The source pack gives
 * the channel, mode, sample-rate and quantisation codes, and the source control pack gives the
 * record-start flag. The first pack of each kind found is kept, and the scan stops after a
 * sequence once both kinds have been seen. SampleRateHz and Bits turn codes into values, giving 0
 * for codes past their tables.
 */
#include "engine/audiofacts.h"

#include "engine/dvlayout.h"

namespace dv {
namespace {

constexpr std::uint8_t RecordStartBit = 0x80;

void ReadPack(const std::uint8_t* pack, AudioFacts& facts) {
    // Later packs of a kind already seen are ignored.
    if (pack[0] == PackAudioSource && !facts.present) {
        facts.present = true;
        facts.channelCode = (pack[2] >> 5) & 0x03;
        facts.audioMode = pack[2] & 0x0F;
        facts.sampleRate = (pack[4] >> 3) & 0x07;
        facts.quantisation = pack[4] & 0x07;
    } else if (pack[0] == PackAudioSourceControl && !facts.controlPresent) {
        facts.controlPresent = true;
        // Record start is true when this bit is clear.
        facts.recordStart = (pack[2] & RecordStartBit) == 0;
    }
}

} // namespace

int AudioFacts::SampleRateHz() const {
    static constexpr int rates[] = {48000, 44100, 32000};
    // Code 1 gives 44100; codes 3 and above give 0.
    return sampleRate < 3 ? rates[sampleRate] : 0;
}

int AudioFacts::Bits() const {
    // Code 2 gives 20 bits; codes 3 and above give 0.
    static constexpr int bits[] = {16, 12, 20};
    return quantisation < 3 ? bits[quantisation] : 0;
}

AudioFacts ReadAudioFacts(const std::uint8_t* frame) {
    AudioFacts facts;
    // The test runs once per sequence, so the rest of the sequence in which both packs turn up is
    // still read, and ReadPack ignores those packs.
    for (int s = 0; s < SequencesPerFrame && !(facts.present && facts.controlPresent); ++s) {
        const std::uint8_t* sequence = frame + s * BlocksPerSequence * BlockSize;
        for (int a = 0; a < AudioBlocksPerSequence; ++a) {
            const std::uint8_t* block =
                sequence + (FirstAudioBlock + a * AudioBlockStride) * BlockSize;
            ReadPack(block + AauxPackStart, facts);
        }
    }
    return facts;
}

} // namespace dv
