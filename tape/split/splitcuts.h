#pragma once

#include "engine/audiofacts.h"
#include "engine/framefacts.h"

#include <cstdint>
#include <string>

// Where `split` starts a new part: the reasons a frame can begin a take, and the rules that
// tell a take's start from a misread.
enum SplitReason : unsigned {
    ReasonRecStart = 1,  // the AAUX record-start mark
    ReasonRecording = 2, // the recording date and time jump
    ReasonTimecode = 4,  // the title timecode starts counting from a new value
    ReasonAspect = 8,    // the 4:3 / 16:9 flag changes
    ReasonAudio = 16,    // the sample rate, quantisation or channels change
};
inline constexpr unsigned AllReasons = 31;

// "rec-start,timecode" for a set of reasons; empty for none.
std::string ReasonNames(unsigned reasons);
// Reads a comma-separated list of rec-start, recording, timecode, aspect and audio; false
// with `bad` the unknown word.
bool ParseReasons(const std::string& list, unsigned& reasons, std::string& bad);

// What the cuts look at in one frame.
struct SplitFrame {
    dv::FrameFacts facts;
    dv::AudioFacts audio;
};
SplitFrame ReadSplitFrame(const std::uint8_t* frame);

// Decides, frame after frame, which frames start a part. A timecode that does not count on
// is a start only when the next frame counts on from it, so such a frame is held back and
// decided with the next one: at most one frame waits.
class CutFinder {
public:
    CutFinder(unsigned at, std::int64_t gapSeconds) : at_(at), gap_(gapSeconds) {}

    struct Fed {
        bool heldDecided = false; // the frame held back before is decided now...
        unsigned heldReasons = 0; // ...starting a part for these reasons (0: it does not)
        bool hold = false;        // this frame is held back until the next one
        unsigned reasons = 0;     // when not held: the reasons it starts a part (0: none)
    };
    Fed Feed(const SplitFrame& frame);
    // At the end of the input: the reasons of a frame still held back (nothing follows it to
    // count on, so its timecode is no reason).
    unsigned Finish();
    bool Holding() const { return held_; }
    // A place where a frame fails the frame test: it still takes its place in the count.
    void Broken() {
        lastTimecode_ += 1;
        heldTimecode_ += held_ ? 1 : 0; // the next frame counts on from it past this place
    }

private:
    unsigned OtherReasons(const SplitFrame& frame);

    unsigned at_;
    std::int64_t gap_;
    bool first_ = true;
    bool haveTimecode_ = false;
    std::int32_t lastTimecode_ = 0; // the count the last frame had, or should have had
    bool haveRecording_ = false;
    std::int64_t lastRecording_ = 0;
    dv::Aspect lastAspect_ = dv::Aspect::None;
    dv::AudioFacts lastAudio_;
    bool lastRecStart_ = false;
    bool held_ = false;
    unsigned heldOthers_ = 0;
    std::int32_t heldTimecode_ = 0;
};
