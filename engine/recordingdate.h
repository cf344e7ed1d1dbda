#pragma once

#include <cstdint>

// The recording date and time a camera's clock writes into every frame, in many copies: the
// recording date (0x62) and time (0x63) packs in the subcode's SSYBs and in the VAUX blocks,
// and their audio twins (0x52, 0x53) in the AAUX packs of the audio blocks. Moving them by an
// offset, as the calendar does, in place and without allocating.
namespace dv {

inline constexpr std::uint8_t PackAudioRecordingDate = 0x52;
inline constexpr std::uint8_t PackAudioRecordingTime = 0x53;

// A two-digit year from 75 is 19xx, below it 20xx: DV began in 1995, so the years a tape can
// carry run from 1975 to 2074.
inline constexpr int TwoDigitYearPivot = 75;
inline constexpr int FirstCarriedYear = 1975;
inline constexpr int LastCarriedYear = 2074;
inline constexpr std::int64_t SecondsPerDay = 86400;

// A date and time of the Gregorian calendar, to the second.
struct CivilTime {
    int year = 0;
    int month = 0; // 1-12
    int day = 0;   // 1-31
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
};

// Seconds since 1970-01-01 00:00:00, and back.
std::int64_t SecondsOfCivil(const CivilTime& time);
CivilTime CivilOfSeconds(std::int64_t seconds);
// 0 Sunday .. 6 Saturday, as the date pack's WEEK field counts.
int WeekdayOfSeconds(std::int64_t seconds);
// Whether the whole date and time lies in the years a two-digit year carries.
bool Carried(std::int64_t seconds);
// Whether the fields make a real day and time (no 31 April, no 29 February 2026).
bool IsValidCivil(const CivilTime& time);

// The first valid recording date and the first valid recording time among `count` blocks at
// `blocks`, each taken by its own section type: subcode SSYBs, VAUX packs and the audio blocks'
// AAUX pack. A pack whose digits are no date or time does not count.
struct RecordingStamp {
    bool hasDate = false;
    bool hasTime = false;
    std::int64_t dateSeconds = 0; // the date's midnight
    std::int64_t timeOfDay = 0;   // seconds since midnight

    bool Dated() const { return hasDate && hasTime; }
    std::int64_t Seconds() const { return dateSeconds + timeOfDay; }
};
RecordingStamp ReadRecordingStamp(const std::uint8_t* blocks, int count);

// What moving one frame's recording date did.
struct RecordingShiftCount {
    std::int32_t moved = 0;   // date and time packs rewritten
    std::int32_t damaged = 0; // date and time packs whose fields are no date or time (0xFF
                              // bytes), or that cannot be moved: left as they were
};

// Moves every recording date and time pack of the 144000-byte frame at `frame` by `shift`
// seconds. Only the BCD day, month, year, hours, minutes and seconds change, and the day of
// the week where the pack carries one (not 7); daylight saving, the 30-minute flag, the time
// zone, the reserved bits and the frame fields stay. A date moves by the days the frame's own
// time crosses. Blocks are recognised by their section type alone, so a damaged frame is moved
// as well; the recognised form visits only the subcode, VAUX and audio positions.
RecordingShiftCount ShiftFrameRecording(std::uint8_t* frame, std::int64_t shift);
RecordingShiftCount ShiftRecognisedFrameRecording(std::uint8_t* frame, std::int64_t shift);

} // namespace dv
