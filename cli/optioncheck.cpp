/*
 * Two CLI11 validators shared by the commands. Each returns an empty string when the value is
 * accepted, or else a message that names the value and what was expected.
 */
#include "cli/optioncheck.h"

#include "tape/utf8path.h"

#include <charconv>
#include <filesystem>
#include <string>

CLI::Validator ExistingFolder() {
    return CLI::Validator(
        [](std::string& text) {
            // The error_code overload makes a path that cannot be examined count as not a folder,
            // rather than throwing.
            std::error_code error;
            return std::filesystem::is_directory(PathOf(text), error) ? std::string()
                                                                      : text + " is not a folder";
        },
        "", "folder");
}

CLI::Validator WholeNumberFrom(std::int64_t least) {
    return CLI::Validator(
        [least](std::string& text) {
            std::int64_t value = 0;
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, value);
            // Rejects an empty text, trailing characters such as "12x", and a value too large for
            // 64 bits. A value like "-1" parses, but it fails the least check when least is 0.
            const bool whole =
                !text.empty() && text.front() != '+' && stop == end && error == std::errc();
            return whole && value >= least
                       ? std::string()
                       : text + " is not a whole number of " + std::to_string(least) + " or more";
        },
        "", "number");
}
