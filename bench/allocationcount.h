#pragma once

#include <cstdint>

// Heap allocations made by this program since it started (operator new, all forms).
std::int64_t HeapAllocations();
