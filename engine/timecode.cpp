#include "engine/timecode.h"

#include <limits>
#include <optional>

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A hexadecimal 32-bit pattern: at most eight significant digits, nothing after them.
std::optional<std::uint32_t> ParseHex(std::string_view digits) {
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    int significant = 0;
    for (char c : digits) {
        const int d = HexDigit(c);
        if (d < 0) {
            return std::nullopt;
        }
        if (value != 0 || d != 0) {
            ++significant;
        }
        if (significant > 8) {
            return std::nullopt;
        }
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    return value;
}

// A decimal value that must fit a signed 32-bit integer with its sign applied.
std::optional<std::int64_t> ParseDecimal(std::string_view digits, bool negative) {
    if (digits.empty()) {
        return std::nullopt;
    }
    const std::int64_t limit = negative ? -std::int64_t{std::numeric_limits<std::int32_t>::min()}
                                        : std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        if (value > limit) {
            return std::nullopt;
        }
    }
    return value;
}

// One field: leading blanks, an optional sign, then decimal digits or hex digits after
// "$", "x", "X", "0x" or "0X". Anything else makes the field 0.
std::int32_t FieldValue(std::string_view field) {
    while (!field.empty() && field.front() == ' ') {
        field.remove_prefix(1);
    }
    bool negative = false;
    if (!field.empty() && (field.front() == '+' || field.front() == '-')) {
        negative = field.front() == '-';
        field.remove_prefix(1);
    }
    std::size_t prefix = 0;
    if (!field.empty() && (field[0] == '$' || field[0] == 'x' || field[0] == 'X')) {
        prefix = 1;
    } else if (field.size() >= 2 && field[0] == '0' && (field[1] == 'x' || field[1] == 'X')) {
        prefix = 2;
    }
    if (prefix != 0) {
        const std::optional<std::uint32_t> pattern = ParseHex(field.substr(prefix));
        if (!pattern) {
            return 0;
        }
        const std::uint32_t value = negative ? 0u - *pattern : *pattern;
        return static_cast<std::int32_t>(value);
    }
    const std::optional<std::int64_t> value = ParseDecimal(field, negative);
    if (!value) {
        return 0;
    }
    return static_cast<std::int32_t>(negative ? -*value : *value);
}

} // namespace

std::int32_t TimecodeToFrames(std::string_view text) {
    // Fields from the right: FF, SS, MM; HH takes all that is left, further colons included.
    std::uint32_t fields[4] = {0, 0, 0, 0}; // FF, SS, MM, HH
    std::string_view rest = text;
    int field = 0;
    for (; field < 3; ++field) {
        const std::size_t colon = rest.rfind(':');
        if (colon == std::string_view::npos) {
            break;
        }
        fields[field] = static_cast<std::uint32_t>(FieldValue(rest.substr(colon + 1)));
        rest = rest.substr(0, colon);
    }
    fields[field] = static_cast<std::uint32_t>(FieldValue(rest));

    // Two's complement wrap, as the count is a plain 32-bit integer.
    const std::uint32_t minutes = fields[3] * 60u + fields[2];
    const std::uint32_t seconds = minutes * 60u + fields[1];
    return static_cast<std::int32_t>(seconds * 25u + fields[0]);
}

namespace {

// At least two digits, as many as the number needs: "%.2u" without the formatter, which cost
// as much as the rest of a frame's timecode.
void AppendField(std::string& text, unsigned value) {
    char digits[16];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (n < 2) {
        digits[n++] = '0';
    }
    while (n > 0) {
        text += digits[--n];
    }
}

} // namespace

std::string FramesToTimecode(std::int32_t count) {
    std::string text;
    AppendField(text, static_cast<unsigned>(count / FramesPerHour));
    text += ':';
    AppendField(text, static_cast<unsigned>(count % FramesPerHour / FramesPerMinute));
    text += ':';
    AppendField(text, static_cast<unsigned>(count % FramesPerMinute / FramesPerSecond));
    text += ':';
    AppendField(text, static_cast<unsigned>(count % FramesPerSecond));
    return text;
}

std::uint8_t DigitsToBcd(std::string_view text) {
    auto code = [&](std::size_t i) {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : '0';
    };
    // C++ remainder truncates toward zero, so a character below '0' gives a negative digit.
    const int tens = (code(0) - 48) % 10;
    const int units = (code(1) - 48) % 10;
    return static_cast<std::uint8_t>(tens * 16 + units);
}
