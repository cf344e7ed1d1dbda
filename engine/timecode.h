#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Timecodes count frames at 25 a second: HH:MM:SS:FF, hours not wrapped at 24.
inline constexpr std::int32_t FramesPerSecond = 25;
inline constexpr std::int32_t FramesPerMinute = 60 * FramesPerSecond;
inline constexpr std::int32_t FramesPerHour = 60 * FramesPerMinute;

// The frame count of a text HH:MM:SS:FF, read from its last three colons; a field that is
// not a number counts as 0, and no field is range-checked (00:00:00:30 is 30 frames).
std::int32_t TimecodeToFrames(std::string_view text);

// HH:MM:SS:FF with at least two digits per group (100 hours and more give three).
std::string FramesToTimecode(std::int32_t count);

// Packed BCD of the first two characters of `text`, tens digit in the high nibble.
std::uint8_t DigitsToBcd(std::string_view text);
