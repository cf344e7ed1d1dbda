#pragma once

#include <cstdint>
#include <span>

// What the container walkers read and write through: a file (through the run's file services
// or plain stdio) or bytes in memory (tests, the fuzzer). Offsets are from the start.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The length in bytes, or -1 when it cannot be told.
    virtual std::int64_t Size() = 0;
    // All of `count` bytes at `offset`, or false (also for any byte past the end).
    virtual bool ReadAt(std::int64_t offset, void* buffer, std::int64_t count) = 0;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Overwrites `count` bytes at `offset`, which lie inside the file: never extends it.
    virtual bool WriteAt(std::int64_t offset, const void* buffer, std::int64_t count) = 0;
};

// Bytes in memory, read and overwritten in place.
class MemoryBytes : public ByteSource, public ByteSink {
public:
    explicit MemoryBytes(std::span<std::uint8_t> bytes) : bytes_(bytes) {}

    std::int64_t Size() override;
    bool ReadAt(std::int64_t offset, void* buffer, std::int64_t count) override;
    bool WriteAt(std::int64_t offset, const void* buffer, std::int64_t count) override;

private:
    bool Inside(std::int64_t offset, std::int64_t count) const;

    std::span<std::uint8_t> bytes_;
};
