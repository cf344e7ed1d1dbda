#include "tape/merge/mergematch.h"

#include <cstring>

namespace {

using dv::BlockSize;
using dv::BlocksPerSequence;

// Each sequence's audio and video blocks lie together after its header, subcode and VAUX
// blocks; compared as one run first, block by block only where the run differs.
constexpr int FirstAudioVideoBlock = dv::LastVauxBlock + 1;
constexpr std::size_t RunBytes =
    static_cast<std::size_t>((BlocksPerSequence - FirstAudioVideoBlock) * BlockSize);
// A block's identifier bytes say where it is, not what the picture is.
constexpr int PayloadStart = 3;
// At most one compared block in this many may differ in copies of one place: what a deck
// concealed without marking it.
constexpr int TolerancePerBlocks = 16;
// Fewer blocks undamaged in both copies than this prove nothing either way.
constexpr int MinCompared = 8;

bool IsVideo(int place) {
    return dv::SequenceLayout[place % BlocksPerSequence].sectionType == dv::SctVideo;
}

} // namespace

Likeness ComparePictures(const PassFrame& a, const PassFrame& b) {
    int compared = 0;
    int differing = 0;
    for (int s = 0; s < dv::SequencesPerFrame; ++s) {
        const int first = s * BlocksPerSequence;
        const std::int64_t runStart = (first + FirstAudioVideoBlock) * BlockSize;
        const bool runSame = std::memcmp(a.bytes + runStart, b.bytes + runStart, RunBytes) == 0;
        for (int k = FirstAudioVideoBlock; k < BlocksPerSequence; ++k) {
            const int place = first + k;
            if (!IsVideo(place) || a.states[place] != dv::BlockState::Good ||
                b.states[place] != dv::BlockState::Good) {
                continue;
            }
            ++compared;
            const std::int64_t at = place * BlockSize + PayloadStart;
            if (!runSame && std::memcmp(a.bytes + at, b.bytes + at, BlockSize - PayloadStart)) {
                ++differing;
            }
        }
    }
    if (compared < MinCompared) {
        return Likeness::Unknown;
    }
    return differing * TolerancePerBlocks <= compared ? Likeness::Same : Likeness::Different;
}

bool SamePlace(const PassFrame& a, const PassFrame& b) {
    const bool bothCounted = a.tapeCount >= 0 && b.tapeCount >= 0;
    if (bothCounted && a.tapeCount != b.tapeCount) {
        return false;
    }
    const bool bothRecorded = a.recorded >= 0 && b.recorded >= 0;
    const Likeness picture = ComparePictures(a, b);
    if (picture == Likeness::Different) {
        return false;
    }
    if (bothRecorded && a.recorded != b.recorded) {
        // A misread date beside a timecode and a picture that agree; otherwise another take.
        return bothCounted && picture == Likeness::Same;
    }
    return bothCounted || bothRecorded || picture == Likeness::Same;
}

int FindPlace(const PassReader& pass, int ahead, const PassFrame& frame) {
    for (int k = 0; k < ahead; ++k) {
        const PassFrame& candidate = pass.At(k);
        // The timecode first: it rules out nearly every other place without a byte compared.
        if (candidate.tapeCount >= 0 && frame.tapeCount >= 0 &&
            candidate.tapeCount != frame.tapeCount) {
            continue;
        }
        if (SamePlace(candidate, frame)) {
            return k;
        }
    }
    return -1;
}
