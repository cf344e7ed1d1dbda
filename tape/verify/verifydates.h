#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/dvlayout.h"

// The recording dates a fix may have moved, checked frame by frame: every recording date and
// time pack (0x62, 0x63 in the subcode and VAUX, 0x52, 0x53 in AAUX) is either as it was or
// moved by the one offset of the whole file, as the calendar moves it, with only its date and
// time fields (and a day of the week it carries) changed. The offset is taken from the first
// dated frame; a copy left behind, or a frame moved by another amount, is a fault. A damaged
// pack stays as it was.
class WrittenDates {
public:
    // Frame ORIGINAL against RESULT, both passing the frame test. False with `at` (the byte in
    // the frame) and `why` set at the first pack no such fix writes.
    bool CheckFrame(const std::uint8_t* original, const std::uint8_t* result, std::int64_t& at,
                    std::string& why);

    // The first dated frame's date and time in RESULT, seconds since 1970; none if no frame
    // carries one.
    std::optional<std::int64_t> FirstDate() const { return firstDate_; }
    // The offset every frame moved by (0 when none moved), once a dated frame was seen.
    std::optional<std::int64_t> Shift() const { return shift_; }

private:
    std::optional<std::int64_t> shift_;
    std::optional<std::int64_t> firstDate_;
    std::vector<std::uint8_t> expected_; // ORIGINAL's frame moved by the offset; one a proof
};

// Whether an AAUX pack's bytes may differ, as a moved recording date or time pack: the rest of
// an audio block never changes.
bool IsDatePackHeader(std::uint8_t header);
