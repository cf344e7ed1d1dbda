/*
 * Checks each frame of a result against its ORIGINAL for what a metadata fix may write, and keeps
 * across frames what must stay the same through the file. CheckFrame stores the frame's index and
 * file offsets for Note, then runs Subcode, Vaux and the recording dates' check in that order,
 * stopping at the first fault. A frame is counted only when all of them pass. Timecode and
 * display-mode faults are held in countFault_ and modeFault_ and returned only once some frame
 * shows the fix wrote that field. Frames must therefore come in order from frame 0, and a fault
 * seen earlier surfaces at a later written frame.
 */
#include "tape/verify/verifymetadata.h"

#include "engine/dvlayout.h"
#include "engine/framefacts.h"
#include "engine/packlayout.h"
#include "engine/timecode.h"

#include <cstring>

using dv::BlockSize;

namespace {

constexpr int SsybEnd = dv::SsybStart + dv::SsybSize * dv::SsybsPerBlock;             // 51
constexpr int VauxPackEnd = dv::VauxPackStart + dv::PackSize * dv::PacksPerVauxBlock; // 78
// Each sequence has two subcode blocks and then three VAUX blocks from FirstSubcodeBlock on; Vaux
// relies on the VAUX blocks starting right after the subcode ones.
constexpr int SubcodeBlocks = 2;
constexpr int VauxBlocks = 3;
// The timecode's hours are two BCD digits: the count goes round at 100 hours.
constexpr std::int32_t CountRange = 100 * 60 * 60 * 25;

// The SSYBs of a subcode block that a fix gives the title timecode: 3 and 5, and 0 with
// --ffmpeg-timecode.
constexpr bool CarriesTimecode(int ssyb, bool inSsyb0) {
    // SSYB 0 is a carrier only when the frame's first timecode pack was found there, as Subcode
    // decides.
    return ssyb == 3 || ssyb == 5 || (inSsyb0 && ssyb == 0);
}

// The first of bytes [from, to) where `a` and `b` differ, or -1.
int FirstDifference(const std::uint8_t* a, const std::uint8_t* b, int from, int to) {
    for (int i = from; i < to; ++i) {
        if (a[i] != b[i]) {
            return i;
        }
    }
    return -1;
}

bool Bcd(std::uint8_t byte, int maxTens, int& value) {
    // The value is set even when a digit is out of range, and the tens digit is capped by maxTens:
    // seconds 0x59 give 59, while 0x60 fails because 6 > 5.
    const int tens = byte >> 4;
    const int units = byte & 0x0F;
    value = tens * 10 + units;
    return tens <= maxTens && units <= 9;
}

// PC1-PC4 of a title timecode pack as a fix writes them (frames, seconds, minutes, hours in
// plain BCD, no flag bits), as a count of frames; -1 if they are not.
std::int32_t TimecodeCount(const std::uint8_t* data) {
    int frames, seconds, minutes, hours;
    // Frames allow tens up to 2 and a value below 25, so 0x24 passes and 0x25 fails. For example,
    // 01:00:00:00 (PC4 0x01) gives 1*60*60*25 = 90000.
    if (!Bcd(data[0], 2, frames) || frames >= 25 || !Bcd(data[1], 5, seconds) ||
        !Bcd(data[2], 5, minutes) || !Bcd(data[3], 9, hours)) {
        return -1;
    }
    return ((hours * 60 + minutes) * 60 + seconds) * 25 + frames;
}

std::string CountText(std::int32_t count) {
    return FramesToTimecode(count);
}

bool EmptyPack(const std::uint8_t* pack) {
    for (int i = 0; i < dv::PackSize; ++i) {
        if (pack[i] != dv::PackNoInfo) {
            return false;
        }
    }
    return true;
}

// Whether a fix wrote the SSYBs of a subcode block as a timecode fix does: a difference other
// than in a recording date or time pack that stayed one (those are the dates' own check).
bool SsybsWritten(const std::uint8_t* a, const std::uint8_t* b) {
    for (int j = 0; j < dv::SsybsPerBlock; ++j) {
        const int at = dv::SsybStart + dv::SsybSize * j;
        // A pack that keeps the same date or time header and unchanged SSYB identifier bytes is
        // left to the dates' check even if its fields differ. Any other differing byte,
        // identifiers included, counts as written.
        const bool dateMoved = IsDatePackHeader(a[at + dv::SsybPack]) &&
                               a[at + dv::SsybPack] == b[at + dv::SsybPack] &&
                               FirstDifference(a, b, at, at + dv::SsybPack) < 0;
        if (!dateMoved && FirstDifference(a, b, at, at + dv::SsybSize) >= 0) {
            return true;
        }
    }
    return false;
}

bool IsTimecodePack(const std::uint8_t* pack, const std::uint8_t* first) {
    return pack[0] == dv::PackTitleTimecode && std::memcmp(pack + 1, first + 1, 4) == 0;
}

} // namespace

void WrittenMetadata::Note(Fault& slot, std::int64_t at, const std::string& where,
                           const std::string& why) {
    // Offsets are frame-relative; adding the frame's file offsets gives the position in each file,
    // tagged with the frame index current at the time of the note.
    slot = {resultAt_ + at, originalAt_ + at, index_, where, why};
}

bool WrittenMetadata::CheckFrame(const std::uint8_t* original, const std::uint8_t* result,
                                 std::int64_t index, std::int64_t originalAt, std::int64_t resultAt,
                                 Fault& fault) {
    index_ = index;
    originalAt_ = originalAt;
    resultAt_ = resultAt;
    if (!Subcode(original, result, fault) || !Vaux(original, result, fault)) {
        return false;
    }
    std::int64_t at = 0;
    std::string why;
    if (!dates_.CheckFrame(original, result, at, why)) {
        Note(fault, at, "recording date pack", why);
        return false;
    }
    // Only frames that pass every check are counted, and Subcode takes the first frame's timecode
    // while frames_ is still 0.
    ++frames_;
    return true;
}

// The subcode blocks: SSYBs written by a fix or left alone, the rest of each block unchanged.
// The timecode of a written frame must count on from the first frame's.
bool WrittenMetadata::Subcode(const std::uint8_t* original, const std::uint8_t* result,
                              Fault& fault) {
    bool written = false;
    bool fixForm = true;
    const std::uint8_t* timecode = nullptr; // the frame's first timecode pack in RESULT
    int firstOdd = -1;                      // the first SSYB byte not as a fix writes it
    bool ssyb0 = false;
    for (int s = 0; s < dv::SequencesPerFrame; ++s) {
        for (int k = 0; k < SubcodeBlocks; ++k) {
            const int block = (s * dv::BlocksPerSequence + dv::FirstSubcodeBlock + k) * BlockSize;
            const std::uint8_t* a = original + block;
            const std::uint8_t* b = result + block;
            // The identifier bytes before the SSYBs and the bytes after them must match ORIGINAL
            // exactly; only bytes 3-50 may differ.
            int i = FirstDifference(a, b, 0, dv::SsybStart);
            if (i < 0) {
                i = FirstDifference(a, b, SsybEnd, static_cast<int>(BlockSize));
            }
            if (i >= 0) {
                Note(fault, block + i,
                     i < dv::SsybStart ? "subcode block identifier" : "subcode block",
                     "past the SSYBs, which no fix writes");
                return false;
            }
            // Whether this frame was written is judged against ORIGINAL, apart from whether RESULT
            // has the form a fix writes.
            written = written || SsybsWritten(a, b);
            // Checks RESULT's SSYBs alone. The loop stops at the first SSYB out of form, so
            // firstOdd keeps that one, and later blocks are not checked for form.
            for (int j = 0; j < dv::SsybsPerBlock && fixForm; ++j) {
                const int at = dv::SsybStart + dv::SsybSize * j;
                const std::uint8_t* ssyb = b + at;
                const std::uint8_t* pack = ssyb + dv::SsybPack;
                // The second identifier numbers the SSYB from the block's own Id2 byte: Id2 *
                // SsybsPerBlock + j, truncated to a byte.
                const bool ids = ssyb[dv::SsybId0] == dv::SsybId0Value &&
                                 ssyb[dv::SsybId1] == static_cast<std::uint8_t>(
                                                          b[dv::Id2] * dv::SsybsPerBlock + j) &&
                                 ssyb[dv::SsybParity] == dv::SsybParityValue;
                // The first title timecode pack found in RESULT becomes the reference that every
                // carrying SSYB must repeat; if it sits in SSYB 0, SSYB 0 is a carrier too.
                if (timecode == nullptr && pack[0] == dv::PackTitleTimecode) {
                    timecode = pack;
                    ssyb0 = j == 0;
                }
                const bool packOk = CarriesTimecode(j, ssyb0)
                                        ? timecode != nullptr && IsTimecodePack(pack, timecode)
                                        : EmptyPack(pack);
                if (!ids || !packOk) {
                    fixForm = false;
                    firstOdd = block + at;
                }
            }
        }
    }
    std::int32_t count = fixForm && timecode != nullptr ? TimecodeCount(timecode + 1) : -1;
    if (fixForm && count < 0) {
        firstOdd = static_cast<int>(timecode - result);
    }
    // Until a frame has been counted, a valid count sets the base so that base + index gives it.
    // Index 0 with 90000 gives base 90000; index 5 with count 3 gives (3 - 5 + 9000000) % 9000000
    // = 8999998.
    if (frames_ == 0 && count >= 0) {
        counting_ = true;
        ssyb0_ = ssyb0;
        base_ = static_cast<std::int32_t>((count - index_ % CountRange + CountRange) % CountRange);
    }
    // Each frame expects base + index wrapped at CountRange, so 99:59:59:24 (8999999) is followed
    // by 00:00:00:00.
    const std::int32_t expected = static_cast<std::int32_t>((base_ + index_) % CountRange);
    // Only the first count fault is kept, and it is recorded whether or not this frame was
    // written.
    if (countFault_.frame < 0 && (count != expected || ssyb0 != ssyb0_ || !counting_)) {
        const std::int64_t at = firstOdd >= 0 ? firstOdd : timecode - result;
        if (count < 0) {
            Note(countFault_, at, "subcode block", "not the timecode packs a fix writes");
        } else if (!counting_) {
            Note(countFault_, at, "subcode block",
                 "the first frame holds no timecode a fix writes");
        } else if (ssyb0 != ssyb0_) {
            Note(countFault_, at, "subcode block",
                 "the timecode in SSYB 0 where the first frame has none, or none where it has");
        } else {
            Note(countFault_, at, "subcode block",
                 "timecode " + CountText(count) + " where counting on from the first frame gives " +
                     CountText(expected));
        }
    }
    // Once any frame has been written, a count fault from this frame or an earlier one is
    // returned, still carrying the offsets and index of the frame where it was noted.
    timecodeWritten_ = timecodeWritten_ || written;
    if (timecodeWritten_ && countFault_.frame >= 0) {
        fault = countFault_;
        return false;
    }
    return true;
}

// The VAUX blocks: only bits 2-0 of PC2 of a source control pack may change, all to one mode.
bool WrittenMetadata::Vaux(const std::uint8_t* original, const std::uint8_t* result, Fault& fault) {
    for (int s = 0; s < dv::SequencesPerFrame; ++s) {
        for (int k = 0; k < VauxBlocks; ++k) {
            const int block =
                (s * dv::BlocksPerSequence + dv::FirstSubcodeBlock + SubcodeBlocks + k) * BlockSize;
            const std::uint8_t* a = original + block;
            const std::uint8_t* b = result + block;
            // The identifier bytes before the packs and the bytes past them must match ORIGINAL
            // exactly.
            int i = FirstDifference(a, b, 0, dv::VauxPackStart);
            if (i < 0) {
                i = FirstDifference(a, b, VauxPackEnd, static_cast<int>(BlockSize));
            }
            if (i >= 0) {
                Note(fault, block + i,
                     i < dv::VauxPackStart ? "VAUX block identifier" : "VAUX block",
                     "past the packs, which no fix writes");
                return false;
            }
            for (int j = 0; j < dv::PacksPerVauxBlock; ++j) {
                const int at = dv::VauxPackStart + dv::PackSize * j;
                const std::uint8_t* pa = a + at;
                const std::uint8_t* pb = b + at;
                if (IsDatePackHeader(pa[0])) {
                    continue; // the dates' own check
                }
                const bool control = pa[0] == dv::PackSourceControl;
                const int display = dv::SourceControlDisplayByte;
                for (int n = 0; n < dv::PackSize; ++n) {
                    // Only the DisplayModeMask bits of the display byte may change, and only in a
                    // source control pack; any other differing bit is a fault.
                    const std::uint8_t free = control && n == display ? dv::DisplayModeMask : 0;
                    if (((pa[n] ^ pb[n]) & ~free) != 0) {
                        Note(fault, block + at + n, "VAUX block",
                             control ? "in a source control pack past its display mode"
                                     : "in a VAUX pack other than source control, which no fix "
                                       "writes");
                        return false;
                    }
                }
                if (!control) {
                    continue;
                }
                const std::uint8_t mode = pb[display] & dv::DisplayModeMask;
                modeWritten_ = modeWritten_ || mode != (pa[display] & dv::DisplayModeMask);
                // The first source control pack seen in the file sets the mode that every later
                // pack must have.
                if (!modeSeen_) {
                    modeSeen_ = true;
                    mode_ = mode;
                }
                // A mode other than 4:3 or 16:9, or one that differs from the first, is noted
                // once. As with the timecode, it is returned only after some frame's mode was
                // written.
                if (modeFault_.frame < 0 && (mode != mode_ || (mode != dv::DisplayMode4x3 &&
                                                               mode != dv::DisplayMode16x9))) {
                    Note(modeFault_, block + at + display, "VAUX block",
                         "display mode " + std::to_string(mode) + " where a fix writes " +
                             (mode != mode_ ? std::to_string(mode_) + " in every frame"
                                            : std::string("4:3 (0) or 16:9 (2)")));
                }
                if (modeWritten_ && modeFault_.frame >= 0) {
                    fault = modeFault_;
                    return false;
                }
            }
        }
    }
    return true;
}

AspectChoice WrittenMetadata::Aspect() const {
    // No aspect is reported when no source control pack was seen or a mode fault was noted.
    if (!modeSeen_ || modeFault_.frame >= 0) {
        return AspectChoice::Unchanged;
    }
    // Read as info reads it: a result left in another encoder's 16:9 (mode 7) is 16:9.
    switch (dv::AspectOfDisplayMode(mode_)) {
    case dv::Aspect::Wide16x9:
        return AspectChoice::Wide16x9;
    case dv::Aspect::Normal4x3:
        return AspectChoice::Normal4x3;
    default:
        return AspectChoice::Unchanged;
    }
}

std::string WrittenMetadata::FirstTimecode() const {
    // Empty when no frame gave a count or a count fault was noted; otherwise base_, the count of
    // frame 0.
    return counting_ && countFault_.frame < 0 ? CountText(base_) : std::string();
}
