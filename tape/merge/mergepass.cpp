#include "tape/merge/mergepass.h"

#include "engine/framefacts.h"
#include "engine/framerecognition.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

constexpr auto Patience = std::chrono::milliseconds(50);

std::int64_t RecordedSeconds(const dv::FrameFacts& facts) {
    return facts.date.present && facts.time.present ? dv::RecordingSeconds(facts.date, facts.time)
                                                    : -1;
}

// The place on the tape a frame's timecode stands for, told from its neighbours: a lone
// timecode that does not follow the one before while the next one follows that one by two
// is a misread (or a repeat, or missing), not a jump; a real jump goes on from its new value.
std::int32_t TapeCount(std::int32_t previous, std::int32_t own, std::int32_t next) {
    if (own >= 0 && (previous < 0 || own == previous + 1)) {
        return own;
    }
    if (previous >= 0 && next >= 0 && next == previous + 2) {
        return previous + 1;
    }
    return own;
}

} // namespace

// The ring in large pages where the system has them: its 38 MB touched for the first time
// in 4 KiB pages cost more than the reading of a short tape.
std::uint8_t* PassReader::AllocateRing() {
    constexpr std::size_t Bytes = static_cast<std::size_t>(Capacity * dv::FrameSize);
    auto* ring = static_cast<std::uint8_t*>(::operator new[](Bytes, std::align_val_t{LargePage}));
#ifdef __linux__
    ::madvise(ring, Bytes, MADV_HUGEPAGE);
#endif
    return ring;
}

void PassReader::FreeRing::operator()(std::uint8_t* ring) const {
    ::operator delete[](ring, std::align_val_t{LargePage});
}

PassReader::PassReader(FileServices& files, FileHandle file, std::int64_t size, bool searched)
    : files_(files), file_(file), size_(size), searched_(searched), bytes_(AllocateRing()),
      ring_(std::make_unique<PassFrame[]>(Capacity)) {
    for (int i = 0; i < Capacity; ++i) {
        ring_[i].bytes = bytes_.get() + i * dv::FrameSize;
    }
}

PassReader::~PassReader() {
    Stop();
}

void PassReader::Start() {
    thread_ = std::thread([this] {
        FrameWalk walk(files_, file_, size_,
                       searched_ ? FrameWalk::Mode::Searched : FrameWalk::Mode::InStep);
        const FrameWalk::End end = walk.Run([this](const WalkStep& step) { return Visit(step); });
        std::lock_guard lock(mutex_);
        readFailed_ = end == FrameWalk::End::ReadFailed;
        Publish(true);
        ended_ = true;
        changed_.notify_all();
    });
}

bool PassReader::Visit(const WalkStep& step) {
    if (stop_) {
        return false;
    }
    if (step.passedBy > 0 && outOfStep_.size() < MaxOutOfStep) {
        outOfStep_.push_back({TapeWarning::Kind::OutOfStep, {}, step.position, step.passedBy});
    }
    if (step.frame < 0 || !step.recognised) {
        // A 525/60 frame is not a damaged 625/50 one: the pass is of another system.
        if (frames_ == 0 && !searched_ && step.length >= dv::NtscFrameSize &&
            dv::IsNtscFrameStart(step.data)) {
            std::lock_guard lock(mutex_);
            ntsc_ = true;
            return false;
        }
        return true;
    }
    std::unique_lock lock(mutex_);
    if (written_ - tail_ == Capacity) {
        readerWaits_ = true;
        changed_.wait(lock, [this] { return stop_ || written_ - tail_ <= Capacity - Batch; });
        readerWaits_ = false;
    }
    if (stop_) {
        return false;
    }
    PassFrame& frame = ring_[written_ % Capacity];
    lock.unlock();
    // The merge reads only published places, so this one is the reader's alone meanwhile.
    std::memcpy(frame.bytes, step.data + step.frame, static_cast<std::size_t>(dv::FrameSize));
    frame.damaged = dv::AssessFrame(frame.bytes, &frame.states).DamagedBlocks();
    const dv::FrameFacts facts = dv::ReadFrameFacts(frame.bytes);
    frame.timecode = facts.timecode.present ? facts.timecode.Count() : -1;
    frame.recorded = RecordedSeconds(facts);
    frame.index = frames_;
    lock.lock();
    ++written_;
    ++frames_;
    position_ = step.position + step.covered;
    Publish(false);
    return true;
}

// Every frame but the newest, whose tape count waits for the frame after it.
void PassReader::Publish(bool last) {
    const std::int64_t ready = last ? written_ : written_ - 1;
    bool any = false;
    for (; published_ < ready; ++published_, any = true) {
        PassFrame& frame = ring_[published_ % Capacity];
        const std::int32_t next =
            published_ + 1 < written_ ? ring_[(published_ + 1) % Capacity].timecode : -1;
        frame.tapeCount = TapeCount(lastCount_, frame.timecode, next);
        lastCount_ = frame.tapeCount;
    }
    if (any && mergeWaits_) {
        changed_.notify_all();
    }
}

bool PassReader::Ahead(int count, int& ahead) {
    count = std::min(count, LookAhead);
    std::unique_lock lock(mutex_);
    mergeWaits_ = true;
    // A signal handler cannot wake the merge, and the user wants to see a slow pass move.
    const bool ready =
        changed_.wait_for(lock, Patience, [&] { return ended_ || published_ - tail_ >= count; });
    mergeWaits_ = false;
    ahead = static_cast<int>(std::min<std::int64_t>(published_ - tail_, count));
    return ready;
}

int PassReader::Available(bool& complete) const {
    std::lock_guard lock(mutex_);
    const auto ahead = static_cast<int>(std::min<std::int64_t>(published_ - tail_, LookAhead));
    complete = ended_ || ahead == LookAhead;
    return ahead;
}

void PassReader::Pop() {
    std::lock_guard lock(mutex_);
    ++tail_;
    if (readerWaits_ && written_ - tail_ <= Capacity - Batch) {
        changed_.notify_all();
    }
}

std::vector<TapeWarning> PassReader::outOfStep() const {
    std::lock_guard lock(mutex_);
    return ended_ ? outOfStep_ : std::vector<TapeWarning>();
}

void PassReader::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        changed_.notify_all();
    }
    if (thread_.joinable()) {
        thread_.join();
    }
}
