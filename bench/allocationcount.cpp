/*
 * Replaces the global operator new and delete forms with versions that keep three relaxed atomic
 * counters: calls made, bytes live and the highest live total seen. Every new form goes through
 * Allocate and every delete form through Free, so live rises and falls by the same
 * malloc_usable_size of each block. Readers take the counters between steps. Calling ResetHeapPeak
 * before a step makes that step's peak start from what is live at that moment.
 */
#include "bench/allocationcount.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

// The benchmark's own operator new: counts, then allocates as usual, so the count of one run
// shows whether anything is allocated per frame or per window.

namespace {

std::atomic<std::int64_t> allocations{0};
std::atomic<std::int64_t> live{0};
std::atomic<std::int64_t> peak{0};

void* Allocate(std::size_t size) {
    // Counted before malloc, so a request that fails is counted too.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // A zero-byte request asks for one byte, so a zero-size new is not turned into bad_alloc if
    // malloc(0) returns null.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        const auto bytes = static_cast<std::int64_t>(::malloc_usable_size(p));
        const std::int64_t now = live.fetch_add(bytes, std::memory_order_relaxed) + bytes;
        std::int64_t seen = peak.load(std::memory_order_relaxed);
        // On failure compare_exchange_weak loads the stored peak into seen. The loop therefore
        // ends once the peak is at least now, whichever thread raised it.
        while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
        }
        return p;
    }
    throw std::bad_alloc();
}

void Free(void* p) {
    if (p != nullptr) {
        live.fetch_sub(static_cast<std::int64_t>(::malloc_usable_size(p)),
                       std::memory_order_relaxed);
        std::free(p);
    }
}

} // namespace

std::int64_t HeapAllocations() {
    return allocations.load(std::memory_order_relaxed);
}

void ResetHeapPeak() {
    peak.store(live.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

std::int64_t HeapPeakBytes() {
    return peak.load(std::memory_order_relaxed);
}

std::int64_t HeapLiveBytes() {
    return live.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    Free(p);
}
void operator delete[](void* p) noexcept {
    Free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Free(p);
}
