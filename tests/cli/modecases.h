#pragma once

#include "engine/framepatch.h"

#include <ostream>
#include <string>
#include <vector>

// One fix as a user asks for it, in the window or on the command line.
struct ModeCase {
    const char* name;
    const char* container; // "dv" or "avi"
    enum Mode { Copy, InPlace, Restore } mode;
    const char* timecode; // empty: left alone
    AspectChoice aspect;
};

// Each mode on each kind of input, with the timecode and aspect choices spread over them.
inline const ModeCase ModeCases[] = {
    {"RawCopy", "dv", ModeCase::Copy, "10:00:00:00", AspectChoice::Wide16x9},
    {"RawInPlace", "dv", ModeCase::InPlace, "01:02:03:04", AspectChoice::Unchanged},
    {"RawRestore", "dv", ModeCase::Restore, "", AspectChoice::Wide16x9},
    {"AviCopy", "avi", ModeCase::Copy, "00:00:01:05", AspectChoice::Normal4x3},
    {"AviInPlace", "avi", ModeCase::InPlace, "", AspectChoice::Wide16x9},
    {"AviRestore", "avi", ModeCase::Restore, "23:59:59:24", AspectChoice::Unchanged},
};

// The command line of a case, for the input `input`.
inline std::vector<std::string> FixArguments(const ModeCase& c, const std::string& input) {
    std::vector<std::string> args = {"fix", input};
    if (*c.timecode) {
        args.insert(args.end(), {"--timecode", c.timecode});
    }
    const char* aspect = c.aspect == AspectChoice::Wide16x9    ? "16:9"
                         : c.aspect == AspectChoice::Normal4x3 ? "4:3"
                                                               : "keep";
    args.insert(args.end(), {"--aspect", aspect});
    if (c.mode == ModeCase::InPlace) {
        args.push_back("--in-place");
    } else if (c.mode == ModeCase::Restore) {
        args.push_back("--restore");
    }
    return args;
}

// Where the result is: the input itself in place, else the window's default output name.
inline std::string ResultName(const ModeCase& c) {
    return c.mode == ModeCase::InPlace   ? std::string("clip.") + c.container
           : c.mode == ModeCase::Restore ? std::string("clip_out.dv")
                                         : std::string("clip_out.") + c.container;
}

// Named in test listings by its name, not its bytes.
inline void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.name;
}
