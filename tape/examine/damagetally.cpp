#include "tape/examine/damagetally.h"

dv::FrameDamage DamageTally::Add(const FramePlace& place, const dv::FrameFacts& facts,
                                 const std::uint8_t* frame, bool passesTest,
                                 dv::BlockStates* states, const dv::FrameDamage* assessed) {
    const dv::FrameDamage d = assessed != nullptr ? *assessed : dv::AssessFrame(frame, states);
    DamageSummary& s = summary_;
    ++s.frames;
    s.videoBlocksConcealed += d.videoBlocksConcealed;
    s.videoBlocksError += d.VideoBlocksError();
    s.audioBlocksError += d.audioBlocksError;
    s.audioBlocksSuspect += d.audioBlocksSuspect;
    s.subcodeDisagreements += d.subcodeDisagreements;
    s.damagedPacks += d.damagedPacks;
    s.evenSequenceDamagedBlocks += d.evenSequenceDamagedBlocks;
    s.oddSequenceDamagedBlocks += d.oddSequenceDamagedBlocks;
    // A frame that fails the frame test (a zero frame, what a capture program writes for one
    // it lost) may hold no marked block at all, yet the picture is gone.
    if (!d.Damaged() && passesTest) {
        return d;
    }
    ++s.damagedFrames;
    // Less than a second of good frames since the span's last: the same span goes on.
    if (isOpen_ && place.frame - open_.last.frame - 1 < DamageSpanJoinFrames) {
        open_.last = place;
        open_.lastTimecode = facts.timecode;
        ++open_.damagedFrames;
        return d;
    }
    if (isOpen_) {
        s.spans.Add(open_);
    }
    open_ = {place, place, facts.timecode, facts.timecode, facts, 1};
    isOpen_ = true;
    return d;
}

const DamageSummary& DamageTally::Finish() {
    if (isOpen_) {
        summary_.spans.Add(open_);
        isOpen_ = false;
    }
    return summary_;
}
