// Any text typed as a start timecode: TimecodeToFrames never fails and agrees with a small
// model written from the rules of the field syntax, and a count it yields formats back to it.

#include "engine/timecode.h"
#include "fuzz/fuzzbytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Reads one field as the model expects: leading spaces, an optional sign, then hex after "0x", "$"
// or "x", or else decimal digits only. Any other text, or an empty field, gives 0.
std::uint32_t ModelField(std::string_view f) {
    std::size_t i = f.find_first_not_of(' ');
    if (i == std::string_view::npos) {
        return 0;
    }
    f.remove_prefix(i);
    const bool negative = f.front() == '-';
    if (f.front() == '+' || negative) {
        f.remove_prefix(1);
    }
    const bool hex2 = f.starts_with("0x") || f.starts_with("0X");
    const bool hex1 = !f.empty() && (f[0] == '$' || f[0] == 'x' || f[0] == 'X');
    if (hex1 || hex2) {
        f.remove_prefix(hex2 ? 2 : 1);
        // A bare prefix such as "0x" leaves nothing to read and gives 0.
        if (f.empty()) {
            return 0;
        }
        for (char c : f) {
            if (!IsHex(c)) {
                return 0;
            }
        }
        const std::size_t nonZero = f.find_first_not_of('0');
        const std::string_view significant =
            nonZero == std::string_view::npos ? std::string_view{} : f.substr(nonZero);
        // Leading zeros are dropped before this length check, so "0x000000001" is read as 1, while
        // nine significant hex digits give 0.
        if (significant.size() > 8) {
            return 0;
        }
        const std::uint32_t value =
            significant.empty()
                ? 0
                : static_cast<std::uint32_t>(std::stoul(std::string(significant), nullptr, 16));
        // A minus wraps in 32 bits: "-$1" gives 0xFFFFFFFF.
        return negative ? 0u - value : value;
    }
    if (f.empty() || f.find_first_not_of("0123456789") != std::string_view::npos) {
        return 0;
    }
    const std::size_t nonZero = f.find_first_not_of('0');
    const std::string_view digits =
        nonZero == std::string_view::npos ? std::string_view{} : f.substr(nonZero);
    // Eleven or more significant digits give 0 here, so the stoull below only ever sees a value
    // that fits.
    if (digits.size() > 10) {
        return 0;
    }
    const std::uint64_t value = digits.empty() ? 0 : std::stoull(std::string(digits));
    // Up to 2147483647 is accepted, or 2147483648 with a minus, which the cast below wraps to
    // 0x80000000.
    if (value > (negative ? 2147483648ull : 2147483647ull)) {
        return 0;
    }
    return negative ? static_cast<std::uint32_t>(0 - value) : static_cast<std::uint32_t>(value);
}

std::int32_t ModelFrames(std::string_view text) {
    // All pieces between colons; hours keep whatever lies left of the last three colons.
    std::vector<std::string_view> pieces;
    for (std::size_t from = 0;;) {
        const std::size_t colon = text.find(':', from);
        // When no colon is left, substr clamps the length, so the last piece runs to the end of
        // the text.
        pieces.push_back(text.substr(from, colon - from));
        if (colon == std::string_view::npos) {
            break;
        }
        from = colon + 1;
    }
    std::uint64_t fields[4] = {0, 0, 0, 0}; // FF, SS, MM, HH
    const std::size_t n = pieces.size();
    // Fields fill from the right: "1:2" gives seconds 1 and frames 2, with minutes and hours 0.
    for (std::size_t k = 0; k < 3 && k < n; ++k) {
        fields[k] = ModelField(pieces[n - 1 - k]);
    }
    if (n == 4) {
        fields[3] = ModelField(pieces[0]);
    } // more pieces: hours hold a colon, which no number does
    // 25 frames a second: "1:00:00:00" gives ((1*60+0)*60+0)*25+0 = 90000.
    const std::uint64_t total = ((fields[3] * 60 + fields[2]) * 60 + fields[1]) * 25 + fields[0];
    // Only the low 32 bits of the total are kept and read as signed, so large fields can give a
    // negative count.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(total));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::int32_t frames = TimecodeToFrames(text);
    Require(frames == ModelFrames(text), "TimecodeToFrames differs from the model");
    // Only non-negative counts are checked by formatting them back and reading them again.
    if (frames >= 0) {
        Require(TimecodeToFrames(FramesToTimecode(frames)) == frames,
                "FramesToTimecode does not read back");
    }
    return 0;
}
