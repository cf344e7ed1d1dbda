#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The recording date and time as a user writes them on the command line, and as reports
// show them.
namespace dv {

// An offset `[+|-]SECONDS` or `[+|-][DAYSd]HH:MM:SS` (`-1d02:00:00`, `+3600`, `00:30:00`), in
// seconds; none if the text is neither, or moves further than the years a tape carries span.
std::optional<std::int64_t> ParseRecordingShift(std::string_view text);

// A date and time `YYYY-MM-DDTHH:MM:SS` of a real day, as seconds since 1970; none if the text
// is no such date or lies outside the years a tape carries (1975-2074).
std::optional<std::int64_t> ParseRecordingDate(std::string_view text);

// "YYYY-MM-DD HH:MM:SS".
std::string RecordingText(std::int64_t seconds);
// "YYYY-MM-DDTHH:MM:SS", as the option takes it.
std::string RecordingIsoText(std::int64_t seconds);
// "+1d02:00:00", "-00:00:01": an offset as the option takes it.
std::string ShiftText(std::int64_t shift);

} // namespace dv
