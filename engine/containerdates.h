#pragma once

// The container's own creation dates, as AVI's IDIT text and QuickTime's creation times hold
// them, to and from seconds since 1970.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace container {

// QuickTime counts seconds from 1904-01-01.
inline constexpr std::int64_t QuickTimeEpochOffset = 2082844800;

// An IDIT text at the front of `text`: "Sun May 04 23:59:59 2003" (as C's asctime writes it,
// the day padded with a space or a zero) or "2003:05:04 23:59:59". Its seconds and the length
// of the date in the text; none if it is neither.
struct IditDate {
    std::int64_t seconds = 0;
    std::int64_t length = 0;
};
std::optional<IditDate> ReadIditText(std::string_view text);

// `seconds` written in the same form as `like` (a text ReadIditText reads), as long as it.
std::string IditText(std::int64_t seconds, std::string_view like);

} // namespace container
