#include "run/filebytes.h"

#include <cstdint>

std::int64_t FileBytes::Size() {
    return files_.Seek(file_, 0, SeekOrigin::End);
}

bool FileBytes::ReadAt(std::int64_t offset, void* buffer, std::int64_t count) {
    return offset >= 0 && count >= 0 && files_.ReadAt(file_, offset, buffer, count) == count;
}

bool FileBytes::WriteAt(std::int64_t offset, const void* buffer, std::int64_t count) {
    // Never past the end: a field lies inside the file, and the file keeps its length.
    const std::int64_t size = Size();
    if (offset < 0 || count < 0 || size < 0 || offset > size || count > size - offset ||
        files_.Seek(file_, offset, SeekOrigin::Start) != offset) {
        return false;
    }
    return files_.Write(file_, buffer, count) == count;
}
