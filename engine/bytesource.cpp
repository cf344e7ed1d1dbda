/*
 * Serves a caller-owned span as both a byte source and a byte sink. Reads and writes copy bytes
 * only after one shared bounds check passes, and the span's length never changes.
 */
#include "engine/bytesource.h"

#include <cstring>

std::int64_t MemoryBytes::Size() {
    return static_cast<std::int64_t>(bytes_.size());
}

bool MemoryBytes::Inside(std::int64_t offset, std::int64_t count) const {
    const auto size = static_cast<std::int64_t>(bytes_.size());
    // Subtracting instead of adding keeps the sum from overflowing: with size 10, offset 8 and
    // count 3, the test is 3 > 2, so the call is refused.
    return offset >= 0 && count >= 0 && offset <= size && count <= size - offset;
}

bool MemoryBytes::ReadAt(std::int64_t offset, void* buffer, std::int64_t count) {
    if (!Inside(offset, count)) {
        return false;
    }
    std::memcpy(buffer, bytes_.data() + offset, static_cast<std::size_t>(count));
    return true;
}

bool MemoryBytes::WriteAt(std::int64_t offset, const void* buffer, std::int64_t count) {
    if (!Inside(offset, count)) {
        return false;
    }
    std::memcpy(bytes_.data() + offset, buffer, static_cast<std::size_t>(count));
    return true;
}
