/*
 * Names and parses split reasons, and decides frame by frame where parts begin. ReasonNames and
 * ParseReasons share one table, so names come out in its order. CutFinder::Feed follows the title
 * timecode itself and takes the other reasons from OtherReasons. It holds back a frame whose count
 * jumps until the next frame confirms or refutes it.
 */
#include "tape/split/splitcuts.h"

#include <array>
#include <sstream>
#include <utility>

namespace {

constexpr std::array<std::pair<unsigned, const char*>, 5> Names = {{
    {ReasonRecStart, "rec-start"},
    {ReasonRecording, "recording"},
    {ReasonTimecode, "timecode"},
    {ReasonAspect, "aspect"},
    {ReasonAudio, "audio"},
}};

} // namespace

std::string ReasonNames(unsigned reasons) {
    std::string text;
    for (const auto& [reason, name] : Names) {
        if ((reasons & reason) != 0) {
            if (!text.empty()) {
                text += ',';
            }
            text += name;
        }
    }
    return text;
}

bool ParseReasons(const std::string& list, unsigned& reasons, std::string& bad) {
    reasons = 0;
    std::istringstream words(list);
    std::string word;
    // An empty list gives no words and succeeds with no reasons; a repeated name only sets its bit
    // again.
    while (std::getline(words, word, ',')) {
        bool known = false;
        for (const auto& [reason, name] : Names) {
            if (word == name) {
                reasons |= reason;
                known = true;
            }
        }
        if (!known) {
            bad = word;
            return false;
        }
    }
    return true;
}

SplitFrame ReadSplitFrame(const std::uint8_t* frame) {
    return {dv::ReadFrameFacts(frame), dv::ReadAudioFacts(frame)};
}

unsigned CutFinder::OtherReasons(const SplitFrame& f) {
    unsigned reasons = 0;
    // A deck marks the first frames of a recording; a take starts where the mark appears.
    const bool recStart = f.audio.controlPresent && f.audio.recordStart;
    // Only the frame where the mark turns on counts, not each marked frame after it.
    if (recStart && !lastRecStart_) {
        reasons |= ReasonRecStart;
    }
    lastRecStart_ = recStart;
    if (f.facts.date.present && f.facts.time.present) {
        const std::int64_t seconds = dv::RecordingSeconds(f.facts.date, f.facts.time);
        // A forward jump beyond the gap, or any step back, starts a part: with a 60-second gap,
        // 100 then 161 seconds starts one, but 100 then 160 does not.
        if (haveRecording_ && (seconds - lastRecording_ > gap_ || seconds < lastRecording_)) {
            reasons |= ReasonRecording;
        }
        haveRecording_ = true;
        lastRecording_ = seconds;
    }
    if (f.facts.aspect != dv::Aspect::None) {
        if (lastAspect_ != dv::Aspect::None && f.facts.aspect != lastAspect_) {
            reasons |= ReasonAspect;
        }
        lastAspect_ = f.facts.aspect;
    }
    if (f.audio.present) {
        if (lastAudio_.present && !f.audio.SameFormat(lastAudio_)) {
            reasons |= ReasonAudio;
        }
        lastAudio_ = f.audio;
    }
    // State is updated for every reason, but only the reasons asked for in at_ are reported.
    return reasons & at_;
}

CutFinder::Fed CutFinder::Feed(const SplitFrame& f) {
    Fed fed;
    const bool countsOn = f.facts.timecode.present;
    if (held_) {
        held_ = false;
        // With a last count of 99 and a held frame at 500, a next frame at 501 confirms a new
        // take. A next frame at 101 marks 500 as a misread: the count resumes at 100, and 101
        // counts on.
        const bool confirmed = countsOn && f.facts.timecode.Count() == heldTimecode_ + 1;
        fed.heldDecided = true;
        fed.heldReasons = heldOthers_ | (confirmed ? unsigned{ReasonTimecode} : 0u);
        // A start counts on from the held frame's value; a misread leaves the old count.
        lastTimecode_ = confirmed ? heldTimecode_ : lastTimecode_ + 1;
    }
    const unsigned others = first_ ? 0 : OtherReasons(f);
    if (first_) {
        OtherReasons(f); // the first frame starts the first part: it only sets the state
        first_ = false;
    }
    if (!countsOn) {
        lastTimecode_ += 1; // a frame without a readable timecode still takes its place
        fed.reasons = others;
        return fed;
    }
    const std::int32_t count = f.facts.timecode.Count();
    // A jump is held only when timecode is among at_ and a count is already known; otherwise every
    // frame passes straight through.
    if ((at_ & ReasonTimecode) != 0 && haveTimecode_ && count != lastTimecode_ + 1) {
        held_ = true;
        heldOthers_ = others;
        heldTimecode_ = count;
        fed.hold = true;
        return fed;
    }
    haveTimecode_ = true;
    lastTimecode_ = count;
    fed.reasons = others;
    return fed;
}

unsigned CutFinder::Finish() {
    held_ = false;
    return heldOthers_;
}
