/*
 * Reads and writes AVI IDIT date texts in two layouts, asctime-like and EXIF-like. Each layout is
 * recognised by the places of its separators, and dates are converted through the dv civil-time
 * helpers. IditText writes a new date in the layout of the text it replaces, matching its day
 * padding.
 */
#include "engine/containerdates.h"

#include "engine/recordingdate.h"

#include <cstdio>

namespace container {
namespace {

constexpr std::string_view Weekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::string_view Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::size_t AscLength = 24;  // Www Mmm DD HH:MM:SS YYYY
constexpr std::size_t ExifLength = 19; // YYYY:MM:DD HH:MM:SS

// The number of `count` characters at `at`, leading spaces allowed; -1 if not one.
int Number(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    bool digits = false;
    for (std::size_t i = at; i < at + count; ++i) {
        const char c = text[i];
        // Spaces count only before the first digit, so " 4" reads 4, while "4 " and an all-space
        // field give -1.
        if (c == ' ' && !digits) {
            continue;
        }
        if (c < '0' || c > '9') {
            return -1;
        }
        digits = true;
        value = value * 10 + (c - '0');
    }
    return digits ? value : -1;
}

int MonthOf(std::string_view name) {
    for (int m = 0; m < 12; ++m) {
        // This is an exact, case-sensitive match of the three letters, so "may" gives -1.
        if (Months[m] == name) {
            return m + 1;
        }
    }
    return -1;
}

bool IsAsc(std::string_view text) {
    // Only the separators are checked here. Bad digits or a bad month name show up later as -1
    // from Number or MonthOf.
    return text.size() >= AscLength && text[3] == ' ' && text[7] == ' ' && text[10] == ' ' &&
           text[13] == ':' && text[16] == ':' && text[19] == ' ';
}

bool IsExif(std::string_view text) {
    return text.size() >= ExifLength && text[4] == ':' && text[7] == ':' && text[10] == ' ' &&
           text[13] == ':' && text[16] == ':';
}

} // namespace

std::optional<IditDate> ReadIditText(std::string_view text) {
    dv::CivilTime t;
    std::size_t length = 0;
    if (IsAsc(text)) {
        t.month = MonthOf(text.substr(4, 3));
        t.day = Number(text, 8, 2);
        t.hours = Number(text, 11, 2);
        t.minutes = Number(text, 14, 2);
        t.seconds = Number(text, 17, 2);
        t.year = Number(text, 20, 4);
        length = AscLength;
    } else if (IsExif(text)) {
        t.year = Number(text, 0, 4);
        t.month = Number(text, 5, 2);
        t.day = Number(text, 8, 2);
        t.hours = Number(text, 11, 2);
        t.minutes = Number(text, 14, 2);
        t.seconds = Number(text, 17, 2);
        length = ExifLength;
    } else {
        return std::nullopt;
    }
    // A negative year is rejected here. The other fields, which may be -1, are left for
    // IsValidCivil to judge.
    if (t.year < 0 || !dv::IsValidCivil(t)) {
        return std::nullopt;
    }
    // The length is the fixed size of the recognised layout, so any text after the date is not
    // read.
    return IditDate{dv::SecondsOfCivil(t), static_cast<std::int64_t>(length)};
}

std::string IditText(std::int64_t seconds, std::string_view like) {
    const dv::CivilTime t = dv::CivilOfSeconds(seconds);
    char text[48];
    if (IsAsc(like)) {
        // A space at position 8 means the day was space-padded, as asctime writes " 4". The new
        // day follows the same padding.
        const char* dayFormat = like[8] == ' ' ? "%2d" : "%02d";
        char day[8];
        std::snprintf(day, sizeof day, dayFormat, t.day);
        std::snprintf(text, sizeof text, "%.3s %.3s %s %02d:%02d:%02d %04d",
                      Weekdays[dv::WeekdayOfSeconds(seconds)].data(), Months[t.month - 1].data(),
                      day, t.hours, t.minutes, t.seconds, t.year);
    } else {
        // Any model text that is not in the asctime layout gets the EXIF layout.
        std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", t.year, t.month, t.day,
                      t.hours, t.minutes, t.seconds);
    }
    return text;
}

} // namespace container
