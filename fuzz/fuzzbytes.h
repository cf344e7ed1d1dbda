#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Reads the fuzzer's bytes as a little program of numbers; past the end every number is 0, so
// any input is a valid one.
class FuzzBytes {
public:
    FuzzBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }
    std::uint32_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    // `count` bytes (up to 4), low byte first.
    std::uint32_t Number(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            value |= Byte() << (8 * i);
        }
        return value;
    }
    const std::uint8_t* Take(std::size_t count, std::size_t* taken) {
        const std::uint8_t* from = data_ + at_;
        *taken = count < size_ - at_ ? count : size_ - at_;
        at_ += *taken;
        return from;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A broken promise: say which, and stop so that libFuzzer keeps the input.
inline void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// Cheap noise, the same for the same seed.
inline std::uint8_t NextNoise(std::uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<std::uint8_t>(state >> 24);
}
