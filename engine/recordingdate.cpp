#include "engine/recordingdate.h"

#include "engine/audiofacts.h"
#include "engine/dvlayout.h"
#include "engine/packlayout.h"

#include <array>
#include <bit>
#include <cstring>

namespace dv {
namespace {

constexpr std::uint8_t WeekUnknown = 7;
constexpr int WeekShift = 5;
constexpr std::int64_t MinDays = -719468; // days before 1970 of 0000-03-01, the era's start

// Date pack: PC2 bits 7-6 reserved; PC3 bits 7-5 the day of the week. Time pack: PC2 and PC3
// bit 7, PC4 bits 7-6 are flags the camera set. Everything under these masks stays.
constexpr std::uint8_t DayKeep = 0xC0;
constexpr std::uint8_t SecondsKeep = 0x80;
constexpr std::uint8_t MinutesKeep = 0x80;
constexpr std::uint8_t HoursKeep = 0xC0;
// A date or time pack's fields are its bytes 2 to 4; a move changes nothing else.
constexpr int FirstMovedByte = 2;
// Where a block's packs begin, after its ID, in the subcode and VAUX blocks alike.
constexpr int BlockBody = SsybStart;
static_assert(SsybStart == VauxPackStart);

// A BCD number from the tens digit under `tensMask` and the units in bits 3-0; -1 if either
// digit is none (0xFF: no information).
int Bcd(std::uint8_t byte, std::uint8_t tensMask) {
    const int units = byte & 0x0F;
    const int tens = (byte & tensMask) >> 4;
    return units > 9 || tens > 9 ? -1 : tens * 10 + units;
}

std::uint8_t ToBcd(int value) {
    return static_cast<std::uint8_t>((value / 10) << 4 | value % 10);
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar, and back.
std::int64_t DaysOfDate(int year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = FloorDiv(year, 400);
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra + MinDays;
}

void DateOfDays(std::int64_t days, CivilTime& out) {
    days -= MinDays;
    const std::int64_t era = FloorDiv(days, 146097);
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    out.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    out.year = static_cast<int>(yearOfEra + era * 400 + (out.month <= 2 ? 1 : 0));
}

bool IsRecordingDate(std::uint8_t header) {
    return header == PackRecordingDate || header == PackAudioRecordingDate;
}
bool IsRecordingTime(std::uint8_t header) {
    return header == PackRecordingTime || header == PackAudioRecordingTime;
}

// The four headers differ only in bits 0, 4 and 5: one test lets them (and few others) through,
// so that the hundreds of other packs in a frame cost a single comparison each.
constexpr std::uint8_t MaybeRecordingMask = 0xCE;
constexpr std::uint8_t MaybeRecordingBits = 0x42;
static_assert((PackRecordingDate & MaybeRecordingMask) == MaybeRecordingBits &&
              (PackRecordingTime & MaybeRecordingMask) == MaybeRecordingBits &&
              (PackAudioRecordingDate & MaybeRecordingMask) == MaybeRecordingBits &&
              (PackAudioRecordingTime & MaybeRecordingMask) == MaybeRecordingBits);
bool MaybeRecording(std::uint8_t header) {
    return (header & MaybeRecordingMask) == MaybeRecordingBits;
}

// The date of a date pack as seconds of its midnight; false if it is no date.
bool ReadDate(const std::uint8_t* pack, std::int64_t& midnight) {
    const int day = Bcd(pack[2], 0x30);
    const int month = Bcd(pack[3], 0x10);
    const int year = Bcd(pack[4], 0xF0);
    if (day < 0 || month < 0 || year < 0) {
        return false;
    }
    const CivilTime date{year + (year >= TwoDigitYearPivot ? 1900 : 2000), month, day, 0, 0, 0};
    if (!IsValidCivil(date)) {
        return false;
    }
    midnight = SecondsOfCivil(date);
    return true;
}

bool ReadTime(const std::uint8_t* pack, std::int64_t& timeOfDay) {
    const int seconds = Bcd(pack[2], 0x70);
    const int minutes = Bcd(pack[3], 0x70);
    const int hours = Bcd(pack[4], 0x30);
    if (seconds < 0 || seconds > 59 || minutes < 0 || minutes > 59 || hours < 0 || hours > 23) {
        return false;
    }
    timeOfDay = hours * 3600 + minutes * 60 + seconds;
    return true;
}

// `date` is the calendar's reading of `midnight`, made once by the caller.
void WriteDate(std::uint8_t* pack, std::int64_t midnight, const CivilTime& date) {
    pack[2] = static_cast<std::uint8_t>((pack[2] & DayKeep) | ToBcd(date.day));
    const std::uint8_t week = pack[3] >> WeekShift;
    const std::uint8_t newWeek =
        week == WeekUnknown ? WeekUnknown : static_cast<std::uint8_t>(WeekdayOfSeconds(midnight));
    pack[3] = static_cast<std::uint8_t>(newWeek << WeekShift | ToBcd(date.month));
    pack[4] = ToBcd(date.year % 100);
}

void WriteTime(std::uint8_t* pack, std::int64_t timeOfDay) {
    const int hours = static_cast<int>(timeOfDay / 3600);
    const int minutes = static_cast<int>(timeOfDay / 60 % 60);
    const int seconds = static_cast<int>(timeOfDay % 60);
    pack[2] = static_cast<std::uint8_t>((pack[2] & SecondsKeep) | ToBcd(seconds));
    pack[3] = static_cast<std::uint8_t>((pack[3] & MinutesKeep) | ToBcd(minutes));
    pack[4] = static_cast<std::uint8_t>((pack[4] & HoursKeep) | ToBcd(hours));
}

// Calls `visit` with the packs among `Count` at `first`, `Stride` bytes apart, whose header may
// be a recording date or time. The headers are tested without a branch each and only the few
// that pass are visited: a frame holds hundreds of other packs.
template <int Count, int Stride, typename Visit>
[[gnu::always_inline]] inline void ForEachMaybe(std::uint8_t* first, Visit& visit) {
    static_assert(Count <= 32);
    std::uint32_t maybe = 0;
    for (int j = 0; j < Count; ++j) {
        maybe |= std::uint32_t{MaybeRecording(first[Stride * j])} << j;
    }
    for (; maybe != 0; maybe &= maybe - 1) {
        visit(first + Stride * std::countr_zero(maybe));
    }
}

// Calls `visit` with every pack of a block that its section type says may hold a date, and
// whose header may be one.
template <typename Visit>
[[gnu::always_inline]] inline void ForEachPack(std::uint8_t* block, Visit&& visit) {
    switch (SectionTypeOf(block[Id0])) {
    case SctSubcode:
        ForEachMaybe<SsybsPerBlock, SsybSize>(block + SsybStart + SsybPack, visit);
        break;
    case SctVaux:
        ForEachMaybe<PacksPerVauxBlock, PackSize>(block + VauxPackStart, visit);
        break;
    case SctAudio:
        ForEachMaybe<1, PackSize>(block + AauxPackStart, visit);
        break;
    default:
        break;
    }
}

void NoteStamp(const std::uint8_t* pack, RecordingStamp& stamp) {
    if (!stamp.hasDate && IsRecordingDate(pack[0])) {
        stamp.hasDate = ReadDate(pack, stamp.dateSeconds);
    } else if (!stamp.hasTime && IsRecordingTime(pack[0])) {
        stamp.hasTime = ReadTime(pack, stamp.timeOfDay);
    }
}

// One frame's move: the days its dates move by follow from its own time of day.
class Shift {
public:
    Shift(const std::uint8_t* frame, std::int64_t shift) : shift_(shift) {
        const RecordingStamp stamp = ReadRecordingStamp(frame, BlocksPerFrame);
        if (stamp.hasTime) {
            days_ = FloorDiv(stamp.timeOfDay + shift, SecondsPerDay);
            datesMove_ = true;
        } else {
            // Without a time a date can move only by whole days.
            days_ = shift / SecondsPerDay;
            datesMove_ = shift % SecondsPerDay == 0;
        }
    }

    // Moves the packs of the blocks that `walk` hands to the first function it is given, and
    // the packs it hands to the second, with the count so far.
    template <typename Walk> RecordingShiftCount Blocks(Walk&& walk) const {
        // Held here, not in the object, so that the walk keeps them in registers: a write to a
        // pack's bytes may alias any memory, and each would reload them.
        LastMove date;
        LastMove time;
        RecordingShiftCount count;
        const auto pack = [&](std::uint8_t* p) {
            if (IsRecordingDate(p[0])) {
                Move(p, date, count, [this](std::uint8_t* q) { return MoveDate(q); });
            } else if (IsRecordingTime(p[0])) {
                Move(p, time, count, [this](std::uint8_t* q) { return MoveTime(q); });
            }
        };
        walk([&](std::uint8_t* block) { ForEachPack(block, pack); }, pack, count);
        return count;
    }

private:
    // A frame's copies of its date, and of its time, nearly always carry the same fields: the
    // last move of each kind is kept, so that a copy like the one before it is written again
    // without the calendar. The move is a function of the three date or time bytes alone.
    struct LastMove {
        std::uint32_t from = NoFields;
        std::uint32_t to = 0;
        bool moved = false;
    };

    // The three bytes of a pack's fields read and written as one word with the byte after
    // them, which every pack position has within its block and which is written back as it was.
    static constexpr std::uint32_t FieldsMask =
        std::endian::native == std::endian::little ? 0x00FFFFFFu : 0xFFFFFF00u;
    static constexpr std::uint32_t NoFields = ~FieldsMask; // no pack's fields read so

    static std::uint32_t Word(const std::uint8_t* pack) {
        std::uint32_t word = 0;
        std::memcpy(&word, pack + FirstMovedByte, sizeof word);
        return word;
    }

    template <typename Fresh>
    static void Move(std::uint8_t* pack, LastMove& last, RecordingShiftCount& count,
                     Fresh&& fresh) {
        const std::uint32_t word = Word(pack);
        if ((word & FieldsMask) != last.from) {
            last.from = word & FieldsMask;
            last.moved = fresh(pack);
            last.to = Word(pack) & FieldsMask;
        } else if (last.moved) {
            const std::uint32_t moved = (word & ~FieldsMask) | last.to;
            std::memcpy(pack + FirstMovedByte, &moved, sizeof moved);
        }
        ++(last.moved ? count.moved : count.damaged);
    }

    // The calendar, met once a frame for each kind: kept out of the walk, which stays small.
    [[gnu::noinline]] bool MoveDate(std::uint8_t* pack) const {
        std::int64_t midnight = 0;
        if (!ReadDate(pack, midnight) || !datesMove_) {
            return false;
        }
        const std::int64_t moved = midnight + days_ * SecondsPerDay;
        const CivilTime date = CivilOfSeconds(moved);
        if (date.year < FirstCarriedYear || date.year > LastCarriedYear) {
            return false;
        }
        WriteDate(pack, moved, date);
        return true;
    }

    [[gnu::noinline]] bool MoveTime(std::uint8_t* pack) const {
        std::int64_t timeOfDay = 0;
        if (!ReadTime(pack, timeOfDay)) {
            return false;
        }
        const std::int64_t moved = (timeOfDay + shift_) % SecondsPerDay;
        WriteTime(pack, moved < 0 ? moved + SecondsPerDay : moved);
        return true;
    }

    std::int64_t shift_;
    std::int64_t days_ = 0;
    bool datesMove_ = false;
};

} // namespace

std::int64_t SecondsOfCivil(const CivilTime& time) {
    return DaysOfDate(time.year, time.month, time.day) * SecondsPerDay + time.hours * 3600 +
           time.minutes * 60 + time.seconds;
}

CivilTime CivilOfSeconds(std::int64_t seconds) {
    CivilTime time;
    const std::int64_t days = FloorDiv(seconds, SecondsPerDay);
    const std::int64_t rest = seconds - days * SecondsPerDay;
    DateOfDays(days, time);
    time.hours = static_cast<int>(rest / 3600);
    time.minutes = static_cast<int>(rest / 60 % 60);
    time.seconds = static_cast<int>(rest % 60);
    return time;
}

int WeekdayOfSeconds(std::int64_t seconds) {
    // 1970-01-01 was a Thursday.
    const std::int64_t weekday = (FloorDiv(seconds, SecondsPerDay) + 4) % 7;
    return static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
}

bool Carried(std::int64_t seconds) {
    const int year = CivilOfSeconds(seconds).year;
    return year >= FirstCarriedYear && year <= LastCarriedYear;
}

bool IsValidCivil(const CivilTime& time) {
    if (time.month < 1 || time.month > 12 || time.day < 1 || time.hours < 0 || time.hours > 23 ||
        time.minutes < 0 || time.minutes > 59 || time.seconds < 0 || time.seconds > 59) {
        return false;
    }
    // The day exists when it survives the way there and back.
    CivilTime back;
    DateOfDays(DaysOfDate(time.year, time.month, time.day), back);
    return back.day == time.day && back.month == time.month && back.year == time.year;
}

RecordingStamp ReadRecordingStamp(const std::uint8_t* blocks, int count) {
    RecordingStamp stamp;
    for (int i = 0; i < count && !stamp.Dated(); ++i) {
        // The visit only reads; the cast lets one walk serve the reading and the writing.
        ForEachPack(const_cast<std::uint8_t*>(blocks + i * BlockSize),
                    [&](const std::uint8_t* pack) { NoteStamp(pack, stamp); });
    }
    return stamp;
}

RecordingShiftCount ShiftFrameRecording(std::uint8_t* frame, std::int64_t shift) {
    return Shift(frame, shift)
        .Blocks([frame](const auto& move, const auto&, const RecordingShiftCount&) {
            for (int i = 0; i < BlocksPerFrame; ++i) {
                move(frame + i * BlockSize);
            }
        });
}

namespace {

constexpr int AudioStrideBytes = AudioBlockStride * BlockSize;
static_assert(AudioBlocksPerSequence <= 32);

// Whether two blocks carry the same bytes after their IDs: in 16-byte pieces, the last
// overlapping the one before it, each compared in one vector operation where the machine has
// one. A call to memcmp would cost as much as the comparison.
bool SameBody(const std::uint8_t* a, const std::uint8_t* b) {
    using Piece = std::uint64_t __attribute__((vector_size(16)));
    constexpr int PieceBytes = sizeof(Piece);
    constexpr int Last = BlockSize - PieceBytes;
    static_assert(BlockSize - BlockBody > PieceBytes);
    Piece differ{};
    const auto compare = [&](int at) {
        Piece x;
        Piece y;
        std::memcpy(&x, a + at, sizeof x);
        std::memcpy(&y, b + at, sizeof y);
        differ |= x ^ y;
    };
    for (int at = BlockBody; at < Last; at += PieceBytes) {
        compare(at);
    }
    compare(Last);
    return (differ[0] | differ[1]) == 0;
}

} // namespace

RecordingShiftCount ShiftRecognisedFrameRecording(std::uint8_t* frame, std::int64_t shift) {
    // A camera repeats its subcode and VAUX blocks pack for pack in every other sequence: a
    // block that reads as its twin two sequences before did, before that one's move, is given
    // that one's moved bytes. Only the packs change in a move, and they follow from its bytes.
    struct Twin {
        bool known = false;
        std::array<std::uint8_t, BlockSize> before;
        const std::uint8_t* after = nullptr;
        RecordingShiftCount count;
    };
    constexpr int DateBlocks = LastVauxBlock - FirstSubcodeBlock + 1;
    std::array<Twin, 2 * DateBlocks> twins;
    return Shift(frame, shift)
        .Blocks([&](const auto& move, const auto& pack, RecordingShiftCount& count) {
            for (int s = 0; s < SequencesPerFrame; ++s) {
                std::uint8_t* sequence = frame + s * BlocksPerSequence * BlockSize;
                for (int k = FirstSubcodeBlock; k <= LastVauxBlock; ++k) {
                    std::uint8_t* block = sequence + k * BlockSize;
                    Twin& twin =
                        twins[static_cast<std::size_t>(s % 2 * DateBlocks + k - FirstSubcodeBlock)];
                    if (twin.known &&
                        SectionTypeOf(block[Id0]) == SectionTypeOf(twin.before[Id0]) &&
                        SameBody(block, twin.before.data())) {
                        std::memcpy(block + BlockBody, twin.after + BlockBody,
                                    BlockSize - BlockBody);
                        count.moved += twin.count.moved;
                        count.damaged += twin.count.damaged;
                        continue;
                    }
                    std::memcpy(twin.before.data(), block, BlockSize);
                    const RecordingShiftCount was = count;
                    move(block);
                    twin.known = true;
                    twin.after = block;
                    twin.count = {count.moved - was.moved, count.damaged - was.damaged};
                }
                // One AAUX pack to an audio block: their headers are tested together, without a
                // branch each, as a block's packs are.
                std::uint8_t* audio = sequence + FirstAudioBlock * BlockSize;
                std::uint32_t maybe = 0;
                for (int a = 0; a < AudioBlocksPerSequence; ++a) {
                    const std::uint8_t* block = audio + a * AudioStrideBytes;
                    const bool audioPack = SectionTypeOf(block[Id0]) == SctAudio;
                    maybe |=
                        static_cast<std::uint32_t>(audioPack & MaybeRecording(block[AauxPackStart]))
                        << a;
                }
                for (; maybe != 0; maybe &= maybe - 1) {
                    pack(audio + std::countr_zero(maybe) * AudioStrideBytes + AauxPackStart);
                }
            }
        });
}

} // namespace dv
