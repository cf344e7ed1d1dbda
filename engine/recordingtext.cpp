/*
 * Parses and formats the text forms of a recording move and a recording date. A move is either
 * plain seconds or an optional day count with "d" followed by HH:MM:SS, with an optional sign, and
 * its size is capped by LongestShift. A date must be YYYY-MM-DDTHH:MM:SS within the carried years,
 * and it is turned into seconds since 1970 through the calendar functions of recordingdate.
 * RecordingText and ShiftText write such values back in the same forms, and RecordingIsoText
 * reuses RecordingText.
 */
#include "engine/recordingtext.h"

#include "engine/recordingdate.h"

#include <cstdio>

namespace dv {
namespace {

// The years a tape carries, in seconds: no move of a carried date can be longer.
constexpr std::int64_t LongestShift =
    std::int64_t{LastCarriedYear - FirstCarriedYear + 1} * 366 * SecondsPerDay;
// Ten digits reach at most 9999999999, far inside int64_t, so TakeNumber never overflows.
constexpr std::size_t MaxNumberDigits = 10;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads the digits at the front of `text` (at most MaxNumberDigits) into `value`; false if
// there are none or too many.
bool TakeNumber(std::string_view& text, std::int64_t& value) {
    std::size_t n = 0;
    value = 0;
    while (n < text.size() && IsDigit(text[n])) {
        // The test comes before the digit is added, so an eleventh digit fails the whole number:
        // "12345678901" returns false.
        if (n == MaxNumberDigits) {
            return false;
        }
        value = value * 10 + (text[n] - '0');
        ++n;
    }
    text.remove_prefix(n);
    return n > 0;
}

// Exactly two digits, then `separator` unless it is '\0'.
bool TakeField(std::string_view& text, int& value, char separator) {
    if (text.size() < 2 || !IsDigit(text[0]) || !IsDigit(text[1])) {
        return false;
    }
    value = (text[0] - '0') * 10 + (text[1] - '0');
    text.remove_prefix(2);
    if (separator == '\0') {
        return true;
    }
    if (text.empty() || text[0] != separator) {
        return false;
    }
    text.remove_prefix(1);
    return true;
}

} // namespace

std::optional<std::int64_t> ParseRecordingShift(std::string_view text) {
    int sign = 1;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        sign = text[0] == '-' ? -1 : 1;
        text.remove_prefix(1);
    }
    std::int64_t seconds = 0;
    // Without a colon the text is plain seconds, so "-90" gives -90; with one, "2d03:00:00" gives
    // 2*86400 + 3*3600 = 183600.
    if (text.find(':') == std::string_view::npos) {
        if (!TakeNumber(text, seconds) || !text.empty()) {
            return std::nullopt;
        }
    } else {
        std::int64_t days = 0;
        const std::size_t d = text.find('d');
        if (d != std::string_view::npos) {
            std::string_view dayText = text.substr(0, d);
            if (!TakeNumber(dayText, days) || !dayText.empty()) {
                return std::nullopt;
            }
            text.remove_prefix(d + 1);
        }
        int hours = 0, minutes = 0, secs = 0;
        // Hours above 23 are allowed only when no day part is given, so "30:00:00" reads as 108000
        // seconds while "1d30:00:00" fails.
        if (!TakeField(text, hours, ':') || !TakeField(text, minutes, ':') ||
            !TakeField(text, secs, '\0') || !text.empty() || minutes > 59 || secs > 59 ||
            (d != std::string_view::npos && hours > 23)) {
            return std::nullopt;
        }
        seconds = days * SecondsPerDay + hours * 3600 + minutes * 60 + secs;
    }
    // The cap is tested before the sign is applied, so it bounds both directions: 100 years * 366
    // days * 86400 = 3162240000 seconds.
    if (seconds > LongestShift) {
        return std::nullopt;
    }
    return sign * seconds;
}

std::optional<std::int64_t> ParseRecordingDate(std::string_view text) {
    constexpr std::size_t Length = 19; // YYYY-MM-DDTHH:MM:SS
    // The fields and separators add up to exactly 19 characters, so this length test means nothing
    // can follow the seconds.
    if (text.size() != Length) {
        return std::nullopt;
    }
    int century = 0, yy = 0;
    CivilTime t;
    if (!TakeField(text, century, '\0') || !TakeField(text, yy, '-') ||
        !TakeField(text, t.month, '-') || !TakeField(text, t.day, 'T') ||
        !TakeField(text, t.hours, ':') || !TakeField(text, t.minutes, ':') ||
        !TakeField(text, t.seconds, '\0')) {
        return std::nullopt;
    }
    // The year is read as two two-digit fields, so "2024" becomes 20*100 + 24.
    t.year = century * 100 + yy;
    if (!IsValidCivil(t) || t.year < FirstCarriedYear || t.year > LastCarriedYear) {
        return std::nullopt;
    }
    return SecondsOfCivil(t);
}

std::string RecordingText(std::int64_t seconds) {
    const CivilTime t = CivilOfSeconds(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day,
                  t.hours, t.minutes, t.seconds);
    return text;
}

std::string RecordingIsoText(std::int64_t seconds) {
    std::string text = RecordingText(seconds);
    // For a four-digit year, index 10 is the space between the date and the time.
    text[10] = 'T';
    return text;
}

std::string ShiftText(std::int64_t shift) {
    const std::int64_t size = shift < 0 ? -shift : shift;
    const std::int64_t days = size / SecondsPerDay;
    const std::int64_t rest = size % SecondsPerDay;
    char text[48];
    // The day part appears only for a whole day or more: 90061 prints "+1d01:01:01", while 3661
    // prints "+01:01:01".
    if (days > 0) {
        std::snprintf(text, sizeof text, "%c%lldd%02lld:%02lld:%02lld", shift < 0 ? '-' : '+',
                      static_cast<long long>(days), static_cast<long long>(rest / 3600),
                      static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
    } else {
        std::snprintf(text, sizeof text, "%c%02lld:%02lld:%02lld", shift < 0 ? '-' : '+',
                      static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60),
                      static_cast<long long>(rest % 60));
    }
    return text;
}

} // namespace dv
