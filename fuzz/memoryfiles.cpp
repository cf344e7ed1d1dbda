/*
 * Implements the in-memory file services: each name maps to a byte vector in `files`, and each
 * handle in `open_` keeps a name, a position and whether it may write. Open and Create hand out
 * handle numbers. Seek, Read and Write look the handle up, then work on the vector found through
 * the handle's stored name, moving only that handle's position.
 */
#include "fuzz/memoryfiles.h"

#include <algorithm>
#include <cstring>
#include <utility>

FileHandle MemoryFiles::Open(const std::string& name, bool writable) {
    if (!FileExists(name)) {
        return InvalidFile;
    }
    // Handles start at 3 and count upward without reuse, so opening one name twice gives two
    // handles with separate positions.
    open_[next_] = {name, 0, writable};
    return next_++;
}

FileHandle MemoryFiles::Create(const std::string& name) {
    // Empties an existing file or makes a missing one, so the Open below always finds the name.
    files[name].clear();
    return Open(name, true);
}

bool MemoryFiles::RenameNoReplace(const std::string& from, const std::string& to) {
    const auto it = files.find(from);
    if (it == files.end() || FileExists(to)) {
        return false;
    }
    files[to] = std::move(it->second);
    files.erase(from);
    return true;
}

std::int64_t MemoryFiles::Seek(FileHandle file, std::int64_t offset, SeekOrigin origin) {
    const auto it = open_.find(file);
    if (it == open_.end()) {
        return -1;
    }
    const auto size = static_cast<std::int64_t>(files[it->second.name].size());
    // End adds the offset to the current size: in a 10-byte file, offset -4 gives position 6. A
    // position past the end is accepted and grows the file only on a later Write.
    const std::int64_t position = origin == SeekOrigin::Start ? offset : size + offset;
    if (position < 0) {
        return -1;
    }
    it->second.position = position;
    return position;
}

std::int64_t MemoryFiles::Read(FileHandle file, void* buffer, std::int64_t count) {
    const auto it = open_.find(file);
    if (it == open_.end() || count < 0) {
        return -1;
    }
    const std::vector<std::uint8_t>& bytes = files[it->second.name];
    const auto size = static_cast<std::int64_t>(bytes.size());
    // The bytes left after the position, kept within 0..count: at position 12 of a 10-byte file
    // nothing is copied and the position stays 12.
    const std::int64_t n = std::clamp<std::int64_t>(size - it->second.position, 0, count);
    if (n > 0) {
        std::memcpy(buffer, bytes.data() + it->second.position, static_cast<std::size_t>(n));
    }
    it->second.position += n;
    return n;
}

std::int64_t MemoryFiles::Write(FileHandle file, const void* buffer, std::int64_t count) {
    const auto it = open_.find(file);
    if (it == open_.end() || !it->second.writable || count < 0) {
        return -1;
    }
    std::vector<std::uint8_t>& bytes = files[it->second.name];
    const std::int64_t end = it->second.position + count;
    // Writing past the end grows the vector first, and resize zero-fills any gap: with size 4,
    // position 8 and count 2, the size becomes 10 and bytes 4..7 are zeros.
    if (end > static_cast<std::int64_t>(bytes.size())) {
        bytes.resize(static_cast<std::size_t>(end));
    }
    if (count > 0) {
        std::memcpy(bytes.data() + it->second.position, buffer, static_cast<std::size_t>(count));
    }
    it->second.position = end;
    return count;
}
