/*
 * Holds the small rules on a fix request: the strict timecode check, the names the report gives
 * its choices, whether a request changes nothing, and the output name an input gets.
 */
#include "tape/fix/fixrequest.h"

#include "run/filenames.h"
#include "run/outputname.h"

#include <algorithm>

bool IsStrictTimecode(const std::string& text) {
    constexpr std::string_view Mask = "00:00:00:00";
    // The text is checked place by place against the mask, with colons where it has colons and
    // digits elsewhere, so "1:00:00:00" or "aa:00:00:00" fail before any range is read.
    if (text.size() != Mask.size()) {
        return false;
    }
    for (std::size_t i = 0; i < Mask.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (Mask[i] == ':' ? text[i] != ':' : !digit) {
            return false;
        }
    }
    // field reads the two digits at `at`: for "23:59:59:24", field(0) is 23 and field(9) is 24,
    // the highest values accepted.
    const auto field = [&](std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
    constexpr int MaxHours = 23, MaxMinutes = 59, MaxSeconds = 59, MaxFrames = 24;
    return field(0) <= MaxHours && field(3) <= MaxMinutes && field(6) <= MaxSeconds &&
           field(9) <= MaxFrames;
}

const char* BadFramesName(BadFrames badFrames) {
    switch (badFrames) {
    case BadFrames::Patch:
        return "patch";
    case BadFrames::Copy:
        return "copy";
    case BadFrames::Stop:
        break;
    }
    return "stop";
}

bool ChangesNothing(const FixRequest& options) {
    return !options.restore && options.timecode.empty() &&
           options.aspect == AspectChoice::Unchanged && !options.MovesRecording();
}

const char* ModeName(const FixRequest& options) {
    return options.inPlace ? "in place" : options.restore ? "restore" : "copy";
}

const char* AspectName(AspectChoice aspect) {
    switch (aspect) {
    case AspectChoice::Normal4x3:
        return "4:3";
    case AspectChoice::Wide16x9:
        return "16:9";
    case AspectChoice::Unchanged:
        break;
    }
    return "keep";
}

std::string OutputNameFor(const FixRequest& options, const std::string& input) {
    if (options.inPlace) {
        return {};
    }
    // An explicit output wins over outputDir and the default name, for every input.
    if (!options.output.empty()) {
        return options.output;
    }
    const std::string name = DefaultOutputName(input, options.restore);
    if (options.outputDir.empty()) {
        return name;
    }
    // One separator, the system's own, so that a name in a message reads as one path.
    std::string folder = options.outputDir;
#ifdef _WIN32
    std::replace(folder.begin(), folder.end(), '/', '\\');
    constexpr char Separator = '\\';
    // A folder ending in ':', such as a drive, gets no separator, so "D:" with "x.dv" gives
    // "D:x.dv".
    const bool separated = folder.back() == Separator || folder.back() == ':';
#else
    constexpr char Separator = '/';
    const bool separated = folder.back() == Separator;
#endif
    if (!separated) {
        folder += Separator;
    }
    return folder + ExtractFileName(name);
}
