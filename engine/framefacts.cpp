/*
 * Reads a frame's title timecode, display mode and recording date and time out of the BCD digits
 * of its subcode and VAUX packs. ReadFrameFacts walks the sequences and sends each block at a
 * subcode or VAUX position, if its section type agrees, to ReadSubcode or ReadVaux. For each fact,
 * the first pack that decodes is kept. The walk stops at the first sequence boundary where
 * Complete reports all four facts.
 */
#include "engine/framefacts.h"

#include "engine/dvlayout.h"
#include "engine/packlayout.h"
#include "engine/recordingdate.h"
#include "engine/timecode.h"

namespace dv {
namespace {

// A BCD number from the tens digit under `tensMask` (above bit 4) and the units in bits 3-0;
// -1 if the units are no decimal digit.
int Bcd(std::uint8_t byte, std::uint8_t tensMask) {
    // A 0xFF byte (no information) has units 15, so it always yields -1 and its pack is rejected.
    const int units = byte & 0x0F;
    const int tens = (byte & tensMask) >> 4;
    // For example, 0x23 under mask 0x30 gives tens 2 and units 3, so 23.
    return units > 9 || tens > 9 ? -1 : tens * 10 + units;
}

bool ReadTimecode(const std::uint8_t* pc, TitleTimecode& out) {
    const int frames = Bcd(pc[1], 0x30);
    const int seconds = Bcd(pc[2], 0x70);
    const int minutes = Bcd(pc[3], 0x70);
    const int hours = Bcd(pc[4], 0x30);
    // Only the BCD form is checked here, not the ranges of the values; `out` is left untouched on
    // failure, so `present` stays false.
    if (frames < 0 || seconds < 0 || minutes < 0 || hours < 0) {
        return false;
    }
    out = {true, static_cast<std::uint8_t>(hours), static_cast<std::uint8_t>(minutes),
           static_cast<std::uint8_t>(seconds), static_cast<std::uint8_t>(frames)};
    return true;
}

bool ReadDate(const std::uint8_t* pc, RecordingDate& out) {
    const int day = Bcd(pc[2], 0x30);
    const int month = Bcd(pc[3], 0x10);
    const int year = Bcd(pc[4], 0xF0);
    // A day of 0 or a month of 0 fails as well as a non-BCD digit.
    if (day < 1 || day > 31 || month < 1 || month > 12 || year < 0) {
        return false;
    }
    // The two-digit year is placed by TwoDigitYearPivot: a year at or above the pivot is 19xx, a
    // lower one 20xx.
    const int century = year >= TwoDigitYearPivot ? 1900 : 2000;
    out = {true, static_cast<std::uint16_t>(century + year), static_cast<std::uint8_t>(month),
           static_cast<std::uint8_t>(day)};
    return true;
}

bool ReadTime(const std::uint8_t* pc, RecordingTime& out) {
    const int seconds = Bcd(pc[2], 0x70);
    const int minutes = Bcd(pc[3], 0x70);
    const int hours = Bcd(pc[4], 0x30);
    if (seconds < 0 || seconds > 59 || minutes < 0 || minutes > 59 || hours < 0 || hours > 23) {
        return false;
    }
    out = {true, static_cast<std::uint8_t>(hours), static_cast<std::uint8_t>(minutes),
           static_cast<std::uint8_t>(seconds)};
    return true;
}

bool HasSectionType(const std::uint8_t* block, std::uint8_t type) {
    return SectionTypeOf(block[Id0]) == type;
}

void ReadSubcode(const std::uint8_t* block, FrameFacts& facts) {
    // The loop ends as soon as a timecode has been read, so later packs, even valid ones, never
    // replace it.
    for (int j = 0; j < SsybsPerBlock && !facts.timecode.present; ++j) {
        const std::uint8_t* pack = block + SsybStart + SsybSize * j + SsybPack;
        if (pack[0] == PackTitleTimecode) {
            ReadTimecode(pack, facts.timecode);
        }
    }
}

void ReadVaux(const std::uint8_t* block, FrameFacts& facts) {
    for (int j = 0; j < PacksPerVauxBlock; ++j) {
        const std::uint8_t* pack = block + VauxPackStart + PackSize * j;
        // Aspect::None marks "no source control pack yet"; AspectOfDisplayMode never returns None,
        // so only the first such pack counts.
        if (pack[0] == PackSourceControl && facts.aspect == Aspect::None) {
            facts.displayMode = pack[SourceControlDisplayByte] & DisplayModeMask;
            facts.aspect = AspectOfDisplayMode(facts.displayMode);
        } else if (pack[0] == PackRecordingDate && !facts.date.present) {
            ReadDate(pack, facts.date);
        } else if (pack[0] == PackRecordingTime && !facts.time.present) {
            ReadTime(pack, facts.time);
        }
    }
}

bool Complete(const FrameFacts& facts) {
    return facts.timecode.present && facts.aspect != Aspect::None && facts.date.present &&
           facts.time.present;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
std::int64_t DaysFromEpoch(int year, int month, int day) {
    // January and February count as months 13 and 14 of the year before, so a leap day falls at
    // the end of the counted year. For 1970-01-01: year 1969, era 4, yearOfEra 369, dayOfYear 306,
    // dayOfEra 135080; 4 × 146097 + 135080 − 719468 = 0.
    year -= month <= 2 ? 1 : 0;
    // Rounds the era down for negative years, where integer division would round toward zero.
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return std::int64_t{era} * 146097 + dayOfEra - 719468;
}

} // namespace

std::int32_t TitleTimecode::Count() const {
    return hours * FramesPerHour + minutes * FramesPerMinute + seconds * FramesPerSecond + frames;
}

Aspect AspectOfDisplayMode(std::uint8_t mode) {
    // The mask keeps only the display select bits, so any other bits passed in do not change the
    // result.
    switch (mode & DisplayModeMask) {
    case 0:
    case 4:
        return Aspect::Normal4x3;
    case 1:
    case 2:
    case 7:
        return Aspect::Wide16x9;
    default:
        return Aspect::Other;
    }
}

FrameFacts ReadFrameFacts(const std::uint8_t* frame) {
    FrameFacts facts;
    // Completeness is tested only between sequences, so a sequence that has begun is always read
    // to its last VAUX block.
    for (int s = 0; s < SequencesPerFrame && !Complete(facts); ++s) {
        const std::uint8_t* sequence = frame + s * BlocksPerSequence * BlockSize;
        for (int k = FirstSubcodeBlock; k <= LastVauxBlock; ++k) {
            const std::uint8_t* block = sequence + k * BlockSize;
            if (k < FirstVauxBlock && HasSectionType(block, SctSubcode)) {
                ReadSubcode(block, facts);
            } else if (k >= FirstVauxBlock && HasSectionType(block, SctVaux)) {
                ReadVaux(block, facts);
            }
        }
    }
    return facts;
}

std::int64_t RecordingSeconds(const RecordingDate& date, const RecordingTime& time) {
    // The day count times 86400 plus the time of day; 1970-01-01 at 00:01:00 gives 60.
    return DaysFromEpoch(date.year, date.month, date.day) * 86400 + time.hours * 3600 +
           time.minutes * 60 + time.seconds;
}

} // namespace dv
