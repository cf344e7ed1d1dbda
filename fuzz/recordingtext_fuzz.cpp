// Any text typed as fix's --recording-shift or --recording-date, or found in an AVI's IDIT
// chunk: the readers never fail, and what they accept writes back to what they read.

#include "engine/containerdates.h"
#include "engine/recordingdate.h"
#include "engine/recordingtext.h"
#include "fuzz/fuzzbytes.h"

#include <cstdint>
#include <optional>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<std::int64_t> shift = dv::ParseRecordingShift(text)) {
        Require(dv::ParseRecordingShift(dv::ShiftText(*shift)) == shift,
                "a shift does not read back from its own text");
    }
    if (const std::optional<std::int64_t> date = dv::ParseRecordingDate(text)) {
        Require(dv::Carried(*date), "a date outside the years a tape carries was taken");
        Require(dv::RecordingIsoText(*date) == text, "a date does not write back as typed");
    }
    if (const std::optional<container::IditDate> idit = container::ReadIditText(text)) {
        const std::string again = container::IditText(idit->seconds, text);
        const std::optional<container::IditDate> back = container::ReadIditText(again);
        Require(back && back->seconds == idit->seconds && back->length == idit->length,
                "an IDIT date does not read back from its own form");
    }
    return 0;
}
