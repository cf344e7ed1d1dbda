/*
 * Checks a result's recording date and time packs, one frame per call, against ORIGINAL moved by
 * one offset. CheckFrame takes the offset from the first frame whose ORIGINAL is dated, builds the
 * expected frame by shifting a copy of ORIGINAL, and visits every SSYB, VAUX and AAUX pack place.
 * Only places whose ORIGINAL header is a date or time pack are judged. Frames must come in file
 * order, since the offset and first date are kept from that first dated frame on.
 */
#include "tape/verify/verifydates.h"

#include "engine/audiofacts.h"
#include "engine/packlayout.h"
#include "engine/recordingdate.h"

#include <cstring>

using dv::BlockSize;

namespace {

// The packs of a recognised frame that may carry a date, in the order the checks visit them:
// calls `visit` with each pack's byte offset in the frame.
template <typename Visit> void ForEachPackPlace(Visit&& visit) {
    for (int s = 0; s < dv::SequencesPerFrame; ++s) {
        // Byte offset where sequence s starts: s times BlocksPerSequence blocks of BlockSize
        // bytes.
        const std::int64_t sequence = std::int64_t{s} * dv::BlocksPerSequence * BlockSize;
        for (int k = dv::FirstSubcodeBlock; k < dv::FirstVauxBlock; ++k) {
            for (int j = 0; j < dv::SsybsPerBlock; ++j) {
                visit(sequence + k * BlockSize + dv::SsybStart + dv::SsybSize * j + dv::SsybPack,
                      true);
            }
        }
        for (int k = dv::FirstVauxBlock; k <= dv::LastVauxBlock; ++k) {
            for (int j = 0; j < dv::PacksPerVauxBlock; ++j) {
                visit(sequence + k * BlockSize + dv::VauxPackStart + dv::PackSize * j, false);
            }
        }
        // Only the AAUX pack of each audio block is visited, the blocks spaced AudioBlockStride
        // blocks apart from FirstAudioBlock.
        for (int a = 0; a < dv::AudioBlocksPerSequence; ++a) {
            visit(sequence + (dv::FirstAudioBlock + a * dv::AudioBlockStride) * BlockSize +
                      dv::AauxPackStart,
                  false);
        }
    }
}

bool SamePack(const std::uint8_t* a, const std::uint8_t* b) {
    return std::memcmp(a, b, dv::PackSize) == 0;
}

} // namespace

bool IsDatePackHeader(std::uint8_t header) {
    return header == dv::PackRecordingDate || header == dv::PackRecordingTime ||
           header == dv::PackAudioRecordingDate || header == dv::PackAudioRecordingTime;
}

bool WrittenDates::CheckFrame(const std::uint8_t* original, const std::uint8_t* result,
                              std::int64_t& at, std::string& why) {
    const dv::RecordingStamp before = dv::ReadRecordingStamp(original, dv::BlocksPerFrame);
    // The shift is set once: a shift_ holding any value, 0 included, is never retaken, and a
    // RESULT undated at that frame gives a shift of 0.
    if (!shift_ && before.Dated()) {
        const dv::RecordingStamp after = dv::ReadRecordingStamp(result, dv::BlocksPerFrame);
        shift_ = after.Dated() ? after.Seconds() - before.Seconds() : 0;
        firstDate_ = before.Seconds() + *shift_;
    }
    // Frames before the first dated one are judged with no shift.
    const std::int64_t shift = shift_.value_or(0);
    expected_.resize(static_cast<std::size_t>(dv::FrameSize));
    std::memcpy(expected_.data(), original, expected_.size());
    dv::ShiftRecognisedFrameRecording(expected_.data(), shift);
    bool ok = true;
    ForEachPackPlace([&](std::int64_t place, bool subcode) {
        const std::uint8_t* was = original + place;
        const std::uint8_t* is = result + place;
        // Skips every place after the first fault, skips packs that were not date packs in
        // ORIGINAL, and accepts a pack equal to the shifted expectation.
        if (!ok || !IsDatePackHeader(was[0]) || SamePack(expected_.data() + place, is)) {
            return;
        }
        // A timecode fix rewrites every SSYB; the subcode's own check holds those.
        if (subcode && !IsDatePackHeader(is[0])) {
            return;
        }
        // Not moved at all: the dates are as they were (a day of the week not recomputed).
        if (shift == 0 && SamePack(was, is)) {
            return;
        }
        {
            ok = false;
            at = place;
            why = shift == 0 ? "a recording date or time pack changed where the first dated "
                               "frame's did not move"
                             : "a recording date or time pack not moved by the offset of the "
                               "first dated frame, or changed past its date and time";
        }
    });
    return ok;
}
