/*
 * Turns the --name template into each part's file name, and checks before anything is written that
 * a template gives distinct names in folders that exist. PartName fills the five placeholders with
 * the input's stem, the zero-padded part number and the part's date, time and timecode fields,
 * expands them in one pass and puts the result in the chosen folder or the input's own.
 * TemplateProblem runs the same expansion with the part's facts left as their own placeholders, so
 * names that could clash are found without knowing any part's facts.
 */
#include "tape/split/splitname.h"

#include <cstdio>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

constexpr const char* Unknown = "unknown";
// The order here is the order of the values arrays given to Expand: stem, number, date, time,
// timecode.
constexpr const char* Placeholders[] = {"{name}", "{n}", "{recdate}", "{rectime}", "{tc}"};

// Built from the UTF-8 bytes through u8string, so that a non-ASCII name is not read in a narrow
// code page; Utf8Of goes back the same way.
fs::path PathOf(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string StemOf(const std::string& input) {
    return Utf8Of(PathOf(input).stem());
}

// The template with every placeholder replaced by its value, in one pass from the left, so
// that a value holding braces is not read again.
std::string Expand(const std::string& pattern, const std::string values[5]) {
    std::string out;
    // Example: "{name}_{n}.dv" with stem "tape" and number "002" gives "tape_002.dv"; a brace that
    // begins no placeholder is copied as it stands.
    for (std::size_t i = 0; i < pattern.size();) {
        bool replaced = false;
        for (int p = 0; p < 5 && !replaced; ++p) {
            const std::string_view placeholder = Placeholders[p];
            if (pattern.compare(i, placeholder.size(), placeholder) == 0) {
                out += values[p];
                i += placeholder.size();
                replaced = true;
            }
        }
        if (!replaced) {
            out += pattern[i++];
        }
    }
    return out;
}

std::string FolderFor(const std::string& input, const std::string& folder) {
    // An input given without a folder has an empty parent, so its parts are named relative to the
    // current folder.
    return folder.empty() ? Utf8Of(PathOf(input).parent_path()) : folder;
}

std::string Joined(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : Utf8Of(PathOf(folder) / PathOf(name));
}

} // namespace

std::string DateField(const dv::RecordingDate& d) {
    if (!d.present) {
        return Unknown;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

std::string TimeField(const dv::RecordingTime& t) {
    if (!t.present) {
        return Unknown;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d", t.hours, t.minutes, t.seconds);
    return text;
}

std::string TimecodeField(const dv::TitleTimecode& tc) {
    if (!tc.present) {
        return Unknown;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d%02d", tc.hours, tc.minutes, tc.seconds,
                  tc.frames);
    return text;
}

std::string PartName(const std::string& pattern, const std::string& input,
                     const std::string& folder, const PartFacts& part) {
    char number[16];
    // %03d pads but never cuts: part 7 is "007", part 1234 is "1234".
    std::snprintf(number, sizeof number, "%03d", part.number);
    const std::string values[5] = {StemOf(input), number, DateField(part.date),
                                   TimeField(part.time), TimecodeField(part.timecode)};
    return Joined(FolderFor(input, folder), Expand(pattern, values));
}

std::string TemplateProblem(const std::string& pattern, const std::vector<std::string>& inputs,
                            const std::string& folder) {
    // Each '{' must begin one of the five placeholders; a lone brace or "{x}" is reported with the
    // rest of the template from that point.
    for (std::size_t i = pattern.find('{'); i != std::string::npos; i = pattern.find('{', i + 1)) {
        bool known = false;
        for (const std::string_view placeholder : Placeholders) {
            known = known || pattern.compare(i, placeholder.size(), placeholder) == 0;
        }
        if (!known) {
            return "--name " + pattern + ": unknown placeholder at " + pattern.substr(i);
        }
    }
    if (pattern.find("{n}") == std::string::npos) {
        return "--name " + pattern + " has no {n}: two parts could get the same name";
    }
    // Example: with an output folder set, inputs a/tape.dv and b/tape.dv give the same skeleton
    // there and are refused; beside their inputs their folders differ and both pass.
    std::set<std::string> seen;
    for (const std::string& input : inputs) {
        const std::string stem = StemOf(input);
#ifdef _WIN32
        if (stem.find_first_of("\\/:") != std::string::npos) {
            return "--name: the name of " + input + " holds a path separator";
        }
#endif
        // The parts' names without their facts: the same for two inputs, the same for all.
        const std::string values[5] = {stem, "{n}", "{recdate}", "{rectime}", "{tc}"};
        const std::string name = Joined(FolderFor(input, folder), Expand(pattern, values));
        if (!seen.insert(name).second) {
            return "--name " + pattern + ": the parts of " + input +
                   " would get the names of another input's parts";
        }
        // A name with no folder falls in the current folder, which is not checked; the error_code
        // form makes a failed status read as no folder instead of throwing.
        const fs::path parent = PathOf(name).parent_path();
        std::error_code error;
        if (!parent.empty() && !fs::is_directory(parent, error)) {
            return "--name " + pattern + ": no folder " + Utf8Of(parent) + " for the parts of " +
                   input;
        }
    }
    return {};
}
