#pragma once

#include "engine/framedamage.h"
#include "tape/outcome.h"
#include "tape/read/framewalk.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// One copy of a frame of a pass, with what the merge looks at before its bytes.
struct PassFrame {
    std::uint8_t* bytes = nullptr; // FrameSize of them, in the ring
    dv::BlockStates states{};
    int damaged = 0;             // blocks whose state is not Good
    std::int32_t timecode = -1;  // as read, at 25 a second; -1 without one
    std::int32_t tapeCount = -1; // the timecode with a lone misread, repeat or gap mended
    std::int64_t recorded = -1;  // recording date and time in seconds; -1 without one
    std::int64_t index = 0;      // the frame's number in its pass
};

// A pass read ahead on its own thread through FrameWalk into a ring of frames allocated once,
// so that the merge sees up to LookAhead frames of every pass at a time, whatever the length
// of the tape, while the passes are read side by side.
class PassReader {
public:
    static constexpr int LookAhead = 200; // 8 seconds of PAL
    // Room for the reader to go on meanwhile: it is woken when Batch places are free, so that
    // the two threads hand over dozens of frames at a time, not one.
    static constexpr int Batch = 32;
    static constexpr int Capacity = LookAhead + 2 * Batch;

    PassReader(FileServices& files, FileHandle file, std::int64_t size, bool searched);
    ~PassReader();
    PassReader(const PassReader&) = delete;
    PassReader& operator=(const PassReader&) = delete;

    void Start();
    // Waits a little for `count` frames (at most LookAhead) to be ahead, or for the pass to
    // end: true when that is so. `ahead` tells how many are, at any rate.
    bool Ahead(int count, int& ahead);
    // Without waiting: how many frames are ahead, and whether they are all the merge may
    // look at (LookAhead of them, or the rest of the pass).
    int Available(bool& complete) const;
    // The frame `k` places ahead of the next (k < Ahead()).
    const PassFrame& At(int k) const { return ring_[(tail_ + k) % Capacity]; }
    // The next frame has been used: its place is free for the reader.
    void Pop();
    // Asks the reader to end early; waits until it has.
    void Stop();

    bool readFailed() const { return readFailed_; }
    bool ntsc() const { return ntsc_; }
    std::int64_t frames() const { return frames_; } // read so far
    std::int64_t position() const { return position_; }
    // Where a raw pass went out of step and the bytes passed by to its next whole frame, each
    // a warning without its file's name; complete once the pass has ended.
    std::vector<TapeWarning> outOfStep() const;

private:
    bool Visit(const WalkStep& step);
    void Publish(bool last);

    FileServices& files_;
    FileHandle file_;
    std::int64_t size_;
    bool searched_;
    static constexpr std::size_t MaxOutOfStep = TapeOutcome::MaxWarnings;
    std::vector<TapeWarning> outOfStep_; // the reader's own until it has ended
    static constexpr std::size_t LargePage = 2 << 20;
    static std::uint8_t* AllocateRing();
    struct FreeRing {
        void operator()(std::uint8_t* ring) const;
    };
    std::unique_ptr<std::uint8_t[], FreeRing> bytes_;
    std::unique_ptr<PassFrame[]> ring_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::int64_t tail_ = 0;      // the next frame to use
    std::int64_t published_ = 0; // frames the merge may see
    std::int64_t written_ = 0;   // frames in the ring, one beyond published_ awaiting its next
    bool ended_ = false;
    bool readerWaits_ = false;
    bool mergeWaits_ = false;
    std::atomic<bool> stop_ = false;
    bool readFailed_ = false;
    std::atomic<bool> ntsc_ = false;
    std::int64_t frames_ = 0;
    std::atomic<std::int64_t> position_ = 0;
    std::int32_t lastCount_ = -1; // tapeCount of the last frame published
};
