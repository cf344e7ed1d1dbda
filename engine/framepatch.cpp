#include "engine/framepatch.h"

#include "engine/dvframe.h"
#include "engine/dvlayout.h"
#include "engine/packlayout.h"
#include "engine/timecode.h"

#include <array>

namespace dv {
namespace {

// The time code pack data PC1..PC4 (frames, seconds, minutes, hours) of a timecode text.
// Groups are taken from the right, so three-digit hours (100 h and more) keep FF, SS and MM
// in place; hours are written modulo 100, the pack holding two BCD digits.
std::array<std::uint8_t, 4> TimecodePackData(std::string_view tc) {
    std::array<std::uint8_t, 4> data{};
    char digits[2];
    for (std::size_t group = 0; group < data.size(); ++group) {
        const std::size_t colon = group < 3 ? tc.rfind(':') : std::string_view::npos;
        const std::string_view text = colon == std::string_view::npos ? tc : tc.substr(colon + 1);
        // The last two characters of the group, '0' where it is shorter.
        digits[0] = text.size() >= 2 ? text[text.size() - 2] : '0';
        digits[1] = !text.empty() ? text.back() : '0';
        data[group] = DigitsToBcd(std::string_view(digits, 2));
        tc = colon == std::string_view::npos ? std::string_view() : tc.substr(0, colon);
    }
    return data;
}

// The SSYBs that carry the title time code: 3 and 5 (MediaInfo reads it there), and on
// request 0, the only one ffmpeg reads.
constexpr bool CarriesTimecode(int ssyb, bool inSsyb0) {
    return ssyb == 3 || ssyb == 5 || (inSsyb0 && ssyb == 0);
}

void RewriteSubcode(std::uint8_t* block, const std::array<std::uint8_t, 4>& timecode,
                    bool inSsyb0) {
    for (int j = 0; j < SsybsPerBlock; ++j) {
        std::uint8_t* ssyb = block + SsybStart + SsybSize * j;
        ssyb[SsybId0] = SsybId0Value;
        ssyb[SsybId1] = static_cast<std::uint8_t>(block[Id2] * SsybsPerBlock + j);
        ssyb[SsybParity] = SsybParityValue;
        std::uint8_t* pack = ssyb + SsybPack;
        if (CarriesTimecode(j, inSsyb0)) {
            pack[0] = PackTitleTimecode;
            for (std::size_t i = 0; i < timecode.size(); ++i) {
                pack[1 + i] = timecode[i];
            }
        } else {
            for (int i = 0; i < PackSize; ++i) {
                pack[i] = PackNoInfo;
            }
        }
    }
}

void SetDisplayMode(std::uint8_t* block, std::uint8_t mode) {
    for (int j = 0; j < PacksPerVauxBlock; ++j) {
        std::uint8_t* pack = block + VauxPackStart + PackSize * j;
        if (pack[0] == PackSourceControl) {
            std::uint8_t& display = pack[SourceControlDisplayByte];
            display = static_cast<std::uint8_t>((display & ~DisplayModeMask) | mode);
        }
    }
}

// What one run of PatchFrame writes, made once per frame.
struct Patch {
    Patch(std::string_view tc, const PatchOptions& options)
        : timecode(TimecodePackData(tc)), rewriteTimecode(options.rewriteTimecode),
          timecodeInSsyb0(options.timecodeInSsyb0),
          setAspect(options.aspect != AspectChoice::Unchanged),
          mode(options.aspect == AspectChoice::Wide16x9 ? DisplayMode16x9 : DisplayMode4x3) {}

    bool Nothing() const { return !rewriteTimecode && !setAspect; }

    // A block is patched by what its own section type says it is.
    void Apply(std::uint8_t* block) const {
        const std::uint8_t sct = SectionTypeOf(block[Id0]);
        if (rewriteTimecode && sct == SctSubcode) {
            RewriteSubcode(block, timecode, timecodeInSsyb0);
        } else if (setAspect && sct == SctVaux) {
            SetDisplayMode(block, mode);
        }
    }

    std::array<std::uint8_t, 4> timecode;
    bool rewriteTimecode;
    bool timecodeInSsyb0;
    bool setAspect;
    std::uint8_t mode;
};

} // namespace

void PatchFrameBytes(std::uint8_t* frame, std::string_view tc, const PatchOptions& options) {
    const Patch patch(tc, options);
    if (patch.Nothing()) {
        return;
    }
    for (int i = 0; i < BlocksPerFrame; ++i) {
        patch.Apply(frame + i * BlockSize);
    }
}

void PatchRecognisedFrameBytes(std::uint8_t* frame, std::string_view tc,
                               const PatchOptions& options) {
    const Patch patch(tc, options);
    if (patch.Nothing()) {
        return;
    }
    for (int s = 0; s < SequencesPerFrame; ++s) {
        for (int k = FirstSubcodeBlock; k <= LastVauxBlock; ++k) {
            patch.Apply(frame + (s * BlocksPerSequence + k) * BlockSize);
        }
    }
}

} // namespace dv

void PatchFrame(std::string_view tc, std::int64_t offset, const PatchOptions& options) {
    dv::PatchFrameBytes(FrameBuffer.data() + offset, tc, options);
}

void PatchRecognisedFrame(std::string_view tc, std::int64_t offset, const PatchOptions& options) {
    dv::PatchRecognisedFrameBytes(FrameBuffer.data() + offset, tc, options);
}
