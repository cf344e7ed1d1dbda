#pragma once

#include <cstdint>

// Heap allocations made by this program since it started (operator new, all forms).
std::int64_t HeapAllocations();

// The most heap bytes live at once since the last reset (as malloc sized the blocks), and
// the bytes live now: what a step holds at its peak, whatever the page cache does.
void ResetHeapPeak();
std::int64_t HeapPeakBytes();
std::int64_t HeapLiveBytes();
