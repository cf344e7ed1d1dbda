/*
 * Turns container numbers into text and back: four-character codes into printable form, a display
 * size into 4:3 or 16:9, a frame number at a track's rate into HH:MM:SS:FF, and an ISMP text into
 * one canonical timecode form. Each function is stateless and stands alone.
 */
#include "engine/containerbytes.h"

#include "engine/timecode.h"

#include <cstdio>

namespace container {

std::string CodeText(std::uint32_t code) {
    std::string text(4, '?');
    for (int i = 0; i < 4; ++i) {
        // Bytes are taken from the most significant down, so Code("moov") prints as moov. Any byte
        // outside printable ASCII keeps its '?'.
        const char c = static_cast<char>(code >> (24 - 8 * i));
        if (c >= 0x20 && c < 0x7F) {
            text[static_cast<std::size_t>(i)] = c;
        }
    }
    return text;
}

AspectChoice DisplayAspectOf(std::uint64_t width, std::uint64_t height) {
    // At most 2^48 (a 32-bit pixel spacing times a 16-bit width): times 16 still fits.
    if (width == 0 || height == 0) {
        return AspectChoice::Unchanged;
    }
    // Exact cross-multiplication, with no division or rounding: 768 x 576 gives 2304 = 2304, so
    // 4:3, and 1024 x 576 gives 9216 = 9216, so 16:9.
    if (width * 3 == height * 4) {
        return AspectChoice::Normal4x3;
    }
    if (width * 9 == height * 16) {
        return AspectChoice::Wide16x9;
    }
    return AspectChoice::Unchanged;
}

std::string FrameNumberText(std::uint64_t frame, std::uint32_t rate) {
    if (rate == 0) {
        return {};
    }
    // Frame numbers come from 32-bit samples, so the hours fit an unsigned.
    const std::uint64_t seconds = frame / rate;
    char text[40];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u:%02u", static_cast<unsigned>(seconds / 3600),
                  static_cast<unsigned>(seconds / 60 % 60), static_cast<unsigned>(seconds % 60),
                  static_cast<unsigned>(frame % rate));
    return text;
}

std::uint64_t FrameNumberOf(std::string_view timecode, std::uint32_t rate) {
    // Splits the count into whole seconds at FramesPerSecond and frames within the second, then
    // rebuilds it at `rate`. The frame part is carried over unscaled.
    const auto count = static_cast<std::uint64_t>(TimecodeToFrames(timecode));
    const std::uint64_t seconds = count / FramesPerSecond;
    return seconds * rate + count % FramesPerSecond;
}

std::string TimecodeOfText(std::string_view text) {
    const std::size_t end = text.find('\0');
    text = text.substr(0, end);
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    // HH...:MM:SS?FF, where the last separator may be ';' or '.'.
    if (text.size() < 11) {
        return {};
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const std::size_t fromEnd = text.size() - i;
        const bool separator = fromEnd == 3 || fromEnd == 6 || fromEnd == 9;
        const bool ok = separator ? (c == ':' || (fromEnd == 3 && (c == ';' || c == '.')))
                                  : (c >= '0' && c <= '9');
        if (!ok) {
            return {};
        }
    }
    std::string tc(text);
    // Only the separator before the frames may be ';' or '.', and it is rewritten to ':' so
    // callers always see one form.
    tc[tc.size() - 3] = ':';
    return tc;
}

} // namespace container
