/*
 * Builds the one frame written for a place on the tape from that place's copies. ChooseBase picks
 * the copy to start from. ChooseBlocks then walks each sequence's audio and video blocks and asks
 * ChooseCopy which copy's value to keep. It does this where the base is damaged and, with three
 * copies or more, where the copies disagree. A replaced block goes into the caller's buffer, which
 * is filled only once one is needed. Header, subcode and VAUX blocks are never replaced, so they
 * stay the base's.
 */
#include "tape/merge/mergechoose.h"

#include <cstring>

namespace {

using dv::BlockSize;
using dv::BlocksPerSequence;
using dv::BlockState;

constexpr int FirstAudioVideoBlock = dv::LastVauxBlock + 1;
// The bytes of one sequence from its first audio or video block to its end. One memcmp over them
// settles a whole sequence where every copy agrees.
constexpr std::size_t RunBytes =
    static_cast<std::size_t>((BlocksPerSequence - FirstAudioVideoBlock) * BlockSize);

// Better states first: an undamaged block, then audio that only looks concealed.
int Rank(BlockState state) {
    // Suspect ranks between Good and every other state. The rank is consulted only where no copy
    // of the block is Good.
    return state == BlockState::Good ? 0 : state == BlockState::Suspect ? 1 : 2;
}

bool SameBlock(const PassFrame& a, const PassFrame& b, int place) {
    const std::int64_t at = place * BlockSize;
    return std::memcmp(a.bytes + at, b.bytes + at, static_cast<std::size_t>(BlockSize)) == 0;
}

// The copy whose value of block `place` to keep.
int ChooseCopy(const PlaceCopies& copies, int base, int place) {
    int best = base;
    int bestVotes = -1;
    // Undamaged copies vote; each for its own value. Counted from the base on, so that the
    // base's value wins a tie and then the first pass's.
    for (int n = 0; n < copies.count; ++n) {
        // The order wraps around from the base: with base 2 of 4 copies it tries 2, 3, 0, 1. A
        // later candidate needs strictly more votes to win, so on a tie the one earlier in this
        // order keeps the block.
        const int i = (base + n) % copies.count;
        const PassFrame& candidate = *copies.frame[i];
        if (candidate.states[place] != BlockState::Good) {
            continue;
        }
        // A candidate's votes are the Good copies with exactly its bytes, itself included. Good
        // copies holding X, Y, Y give X one vote and Y two, so Y is kept.
        int votes = 0;
        for (int j = 0; j < copies.count; ++j) {
            votes += copies.frame[j]->states[place] == BlockState::Good &&
                     (j == i || SameBlock(candidate, *copies.frame[j], place));
        }
        if (votes > bestVotes) {
            best = i;
            bestVotes = votes;
        }
    }
    // Only a strictly lower rank replaces the current best, so the base stays on a tie. Otherwise
    // the lowest-index copy of the best rank wins: a damaged base with Suspect copies 1 and 3
    // gives 1.
    if (bestVotes < 0) { // undamaged nowhere: the least damage there is
        for (int i = 0; i < copies.count; ++i) {
            if (Rank(copies.frame[i]->states[place]) < Rank(copies.frame[best]->states[place])) {
                best = i;
            }
        }
    }
    return best;
}

} // namespace

int ChooseBase(const PlaceCopies& copies) {
    int base = 0;
    for (int i = 0; i < copies.count; ++i) {
        // A copy with no damage ends the search at once. Otherwise the strict comparison keeps the
        // earliest copy among those with the fewest damaged blocks.
        if (copies.frame[i]->damaged == 0) {
            return i;
        }
        if (copies.frame[i]->damaged < copies.frame[base]->damaged) {
            base = i;
        }
    }
    return base;
}

ChosenFrame ChooseBlocks(const PlaceCopies& copies, std::uint8_t* out) {
    ChosenFrame chosen;
    chosen.base = ChooseBase(copies);
    const PassFrame& base = *copies.frame[chosen.base];
    chosen.baseDamaged = base.damaged > 0;
    chosen.firstDamaged = copies.frame[0]->damaged > 0;
    chosen.bytes = base.bytes; // copied only once a block of another copy goes in
    // With two copies an undamaged disagreement has no majority, so only the base's damaged blocks
    // are looked at.
    const bool vote = copies.count >= 3;
    for (int s = 0; s < dv::SequencesPerFrame; ++s) {
        const int first = s * BlocksPerSequence;
        const std::int64_t runStart = (first + FirstAudioVideoBlock) * BlockSize;
        bool allAgree = true;
        // The loop stops at the first copy whose run differs. Without a vote it never runs, and
        // allAgree stays true but is never consulted.
        for (int i = 0; vote && allAgree && i < copies.count; ++i) {
            allAgree =
                i == chosen.base || std::memcmp(base.bytes + runStart,
                                                copies.frame[i]->bytes + runStart, RunBytes) == 0;
        }
        for (int k = FirstAudioVideoBlock; k < BlocksPerSequence; ++k) {
            const int place = first + k;
            const bool damaged = base.states[place] != BlockState::Good;
            // Under a vote where some copy's run differs, even undamaged base blocks go to
            // ChooseCopy and may take the majority's value.
            if (!damaged && (!vote || allAgree)) {
                continue;
            }
            const int from = ChooseCopy(copies, chosen.base, place);
            if (from != chosen.base && !SameBlock(base, *copies.frame[from], place)) {
                // The whole base goes into out only the first time a block actually differs. Later
                // replacements patch out in place, and an untouched frame is written straight from
                // the base's bytes.
                if (chosen.bytes != out) {
                    std::memcpy(out, base.bytes, static_cast<std::size_t>(dv::FrameSize));
                    chosen.bytes = out;
                }
                std::memcpy(out + place * BlockSize, copies.frame[from]->bytes + place * BlockSize,
                            static_cast<std::size_t>(BlockSize));
                ++chosen.replaced[from];
                ++chosen.replacedTotal;
            }
            // Counted from the chosen copy's state, even where its bytes equal the base's and
            // nothing was copied.
            chosen.damagedLeft += copies.frame[from]->states[place] != BlockState::Good;
        }
    }
    return chosen;
}
