#include "engine/framedamage.h"

#include "engine/audiofacts.h"
#include "engine/framerecognition.h"
#include "engine/packlayout.h"

#include <cstring>

namespace dv {
namespace {

constexpr int StaByte = 3;         // a video block's STA in the high nibble, its QNO in the low
constexpr int AudioRunBlocks = 16; // one audio block, then fifteen video blocks
constexpr int AudioRuns = 9;

// The error code a deck writes into every sample it could not read: 0x8000 as 16-bit
// samples (high byte first), 0x800 as 12-bit ones (two samples packed into three bytes).
constexpr std::uint8_t ErrorCode16[2] = {0x80, 0x00};
constexpr std::uint8_t ErrorCode12[3] = {0x80, 0x80, 0x00};

enum class AudioVerdict { Good, Error, Suspect };

bool IsSilent16(std::uint8_t hi, std::uint8_t lo) {
    return (hi == 0x00 && lo == 0x00) || (hi == 0xFF && lo == 0xFF); // 0 and -1
}

// Whether the 72 sample bytes are one group of `period` bytes over and over.
bool Repeats(const std::uint8_t* samples, int period) {
    // Sound nearly always differs at once.
    return samples[0] == samples[period] &&
           std::memcmp(samples, samples + period, AudioSampleBytes - period) == 0;
}

AudioVerdict AssessAudio(const std::uint8_t* block, std::uint8_t quantisation) {
    const std::uint8_t* samples = block + AudioSampleStart;
    if (quantisation == Quantisation16Bit) {
        if (!Repeats(samples, 2)) {
            return AudioVerdict::Good;
        }
        if (std::memcmp(samples, ErrorCode16, 2) == 0) {
            return AudioVerdict::Error;
        }
        return IsSilent16(samples[0], samples[1]) ? AudioVerdict::Good : AudioVerdict::Suspect;
    }
    if (quantisation == Quantisation12Bit) {
        if (!Repeats(samples, 3)) {
            return AudioVerdict::Good;
        }
        if (std::memcmp(samples, ErrorCode12, 3) == 0) {
            return AudioVerdict::Error;
        }
        // Both samples of the group the same, and neither 0 nor -1 (0xFFF).
        const bool pairEqual = samples[0] == samples[1] && (samples[2] >> 4) == (samples[2] & 0x0F);
        const bool silent = (samples[0] == 0x00 && samples[2] == 0x00) ||
                            (samples[0] == 0xFF && samples[2] == 0xFF);
        return pairEqual && !silent ? AudioVerdict::Suspect : AudioVerdict::Good;
    }
    return AudioVerdict::Good; // 20-bit and unknown codings are not judged
}

// A pack this program reads, with no information (0xFF) where a digit belongs. The first
// data byte of the recording date (time zone) and time (frames) may be 0xFF by rights.
bool IsDamagedPack(const std::uint8_t* pack) {
    int first;
    switch (pack[0]) {
    case PackTitleTimecode:
        first = 1;
        break;
    case PackRecordingDate:
    case PackRecordingTime:
        first = 2;
        break;
    default:
        return false;
    }
    for (int i = first; i < PackSize; ++i) {
        if (pack[i] == 0xFF) {
            return true;
        }
    }
    return false;
}

// The digits of a timecode or date pack without the flag bits that share their bytes.
bool SameDigits(const std::uint8_t* a, const std::uint8_t* b) {
    static constexpr std::uint8_t timecodeMask[5] = {0xFF, 0x3F, 0x7F, 0x7F, 0x3F};
    static constexpr std::uint8_t dateMask[5] = {0xFF, 0x00, 0x3F, 0x1F, 0xFF};
    const std::uint8_t* mask = a[0] == PackTitleTimecode ? timecodeMask : dateMask;
    for (int i = 0; i < PackSize; ++i) {
        if ((a[i] & mask[i]) != (b[i] & mask[i])) {
            return false;
        }
    }
    return true;
}

// The first sound copy of each compared pack seen so far in the frame's subcode.
struct FirstCopies {
    const std::uint8_t* timecode = nullptr;
    const std::uint8_t* date = nullptr;
};

bool AssessSubcode(const std::uint8_t* block, FirstCopies& first, FrameDamage& damage) {
    bool bad = false;
    for (int j = 0; j < SsybsPerBlock; ++j) {
        const std::uint8_t* pack = block + SsybStart + SsybSize * j + SsybPack;
        if (IsDamagedPack(pack)) {
            ++damage.damagedPacks;
            bad = true;
            continue;
        }
        const std::uint8_t** reference = pack[0] == PackTitleTimecode   ? &first.timecode
                                         : pack[0] == PackRecordingDate ? &first.date
                                                                        : nullptr;
        if (reference == nullptr) {
            continue;
        }
        if (*reference == nullptr) {
            *reference = pack;
        } else if (!SameDigits(*reference, pack)) {
            ++damage.subcodeDisagreements;
            bad = true;
        }
    }
    return bad;
}

bool AssessVaux(const std::uint8_t* block, FrameDamage& damage) {
    bool bad = false;
    for (int j = 0; j < PacksPerVauxBlock; ++j) {
        if (IsDamagedPack(block + VauxPackStart + PackSize * j)) {
            ++damage.damagedPacks;
            bad = true;
        }
    }
    return bad;
}

void CountSta(int sta, FrameDamage& damage) {
    ++damage.videoBlocksConcealed;
    switch (sta) {
    case 2:
    case 4:
    case 6:
        ++damage.videoConcealedContinuity;
        break;
    case 10:
    case 12:
    case 14:
        ++damage.videoConcealedNoContinuity;
        break;
    case 7:
        ++damage.videoErrorInMacroblock;
        break;
    case 15:
        ++damage.videoErrorUnknownPlace;
        break;
    default:
        ++damage.videoOtherStatus;
        break;
    }
}

} // namespace

int FrameDamage::DamagedBlocks() const {
    return evenSequenceDamagedBlocks + oddSequenceDamagedBlocks;
}

namespace {

// One sequence's blocks of a frame, counted into `damage`.
void AssessSequence(const std::uint8_t* frame, int s, const AudioFacts& audio, FirstCopies& first,
                    FrameDamage& damage, BlockStates* states) {
    const std::uint8_t* sequence = frame + s * BlocksPerSequence * BlockSize;
    int& parityCount =
        s % 2 == 0 ? damage.evenSequenceDamagedBlocks : damage.oddSequenceDamagedBlocks;
    const auto mark = [&](int k, BlockState state) {
        ++parityCount;
        if (states != nullptr) {
            (*states)[s * BlocksPerSequence + k] = state;
        }
    };
    for (int k = FirstSubcodeBlock; k < FirstVauxBlock; ++k) {
        if (AssessSubcode(sequence + k * BlockSize, first, damage)) {
            mark(k, BlockState::Damaged);
        }
    }
    for (int k = FirstVauxBlock; k <= LastVauxBlock; ++k) {
        if (AssessVaux(sequence + k * BlockSize, damage)) {
            mark(k, BlockState::Damaged);
        }
    }
    for (int run = 0; run < AudioRuns; ++run) {
        const int a = FirstAudioBlock + run * AudioRunBlocks;
        const AudioVerdict verdict = audio.present
                                         ? AssessAudio(sequence + a * BlockSize, audio.quantisation)
                                         : AudioVerdict::Good;
        if (verdict == AudioVerdict::Error) {
            ++damage.audioBlocksError;
            mark(a, BlockState::Damaged);
        } else if (verdict == AudioVerdict::Suspect) {
            ++damage.audioBlocksSuspect;
            mark(a, BlockState::Suspect);
        }
        // The run's video blocks nearly always all carry STA 0: one test for them.
        std::uint8_t anyStatus = 0;
        for (int k = a + 1; k < a + AudioRunBlocks; ++k) {
            anyStatus |= sequence[k * BlockSize + StaByte];
        }
        if ((anyStatus >> 4) == 0) {
            continue;
        }
        for (int k = a + 1; k < a + AudioRunBlocks; ++k) {
            const int sta = sequence[k * BlockSize + StaByte] >> 4;
            if (sta != 0) {
                CountSta(sta, damage);
                mark(k, BlockState::Damaged);
            }
        }
    }
}

} // namespace

FrameDamage AssessFrame(const std::uint8_t* frame, BlockStates* states) {
    FrameDamage damage;
    if (states != nullptr) {
        states->fill(BlockState::Good);
    }
    // Without a source pack the frame carries no sound to judge (ffmpeg fills such blocks
    // with ones).
    const AudioFacts audio = ReadAudioFacts(frame);
    FirstCopies first;
    for (int s = 0; s < SequencesPerFrame; ++s) {
        AssessSequence(frame, s, audio, first, damage, states);
    }
    return damage;
}

bool AssessIfFrameStart(const std::uint8_t* frame, FrameDamage& damage, BlockStates* states) {
    // The audio facts come from packs of several sequences: read only once the first passes,
    // so that a place that is no frame costs no more than the frame test.
    if (!IsFrameSequence(frame, 0)) {
        return false;
    }
    damage = {};
    if (states != nullptr) {
        states->fill(BlockState::Good);
    }
    const AudioFacts audio = ReadAudioFacts(frame);
    FirstCopies first;
    for (int s = 0; s < SequencesPerFrame; ++s) {
        if (s > 0 && !IsFrameSequence(frame + s * BlocksPerSequence * BlockSize, s)) {
            return false;
        }
        AssessSequence(frame, s, audio, first, damage, states);
    }
    return true;
}

} // namespace dv
