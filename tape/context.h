#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

// How far a tape operation has gone: the bytes of its inputs read so far against their sizes,
// and the whole frames it has handled.
struct TapeProgress {
    std::int64_t position = 0;
    std::int64_t size = 0;
    std::int64_t frames = 0;
};

// What a front end hands a tape operation: where its progress goes and how it is asked to
// stop. The operation calls `progress` on its own thread (a window posts it on to its own);
// it looks at the stop flag between frames and ends as cancelled, its partial outputs removed.
struct TapeContext {
    std::function<void(const TapeProgress&)> progress; // none: nobody watches
    const std::atomic<bool>* stop = nullptr;           // set by another thread
    bool (*stopRequested)() = nullptr;                 // or asked of a signal handler

    bool Stopped() const {
        return (stop != nullptr && stop->load(std::memory_order_relaxed)) ||
               (stopRequested != nullptr && stopRequested());
    }
    bool Watched() const { return static_cast<bool>(progress); }
    void Report(const TapeProgress& now) const {
        if (progress) {
            progress(now);
        }
    }
};
