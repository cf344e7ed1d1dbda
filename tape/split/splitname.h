#pragma once

#include "engine/framefacts.h"

#include <string>
#include <vector>

// The names of split's parts, from the --name template: {name} (the input's name without its
// extension), {n} (the part's number, 001 on), {recdate} and {rectime} (the part's first
// recording date and time, or "unknown") and {tc} (its first timecode, HHMMSSFF).
inline constexpr const char* DefaultPartTemplate = "{name}_{n}_{recdate}_{rectime}.dv";

struct PartFacts {
    int number = 1;
    dv::RecordingDate date;
    dv::RecordingTime time;
    dv::TitleTimecode timecode;
};

// The part's file name in `folder` (empty: the input's own folder).
std::string PartName(const std::string& pattern, const std::string& input,
                     const std::string& folder, const PartFacts& part);

// Why the template cannot name the parts of these inputs, before anything is written: a
// placeholder it does not know, no {n} (two parts of one input could get one name), two
// inputs whose parts would get the same names, a folder that does not exist, or a {name}
// holding a path separator where the system takes it as one. Empty when it can.
std::string TemplateProblem(const std::string& pattern, const std::vector<std::string>& inputs,
                            const std::string& folder);

// 2003-05-04, 123456 and HHMMSSFF, or "unknown".
std::string DateField(const dv::RecordingDate& date);
std::string TimeField(const dv::RecordingTime& time);
std::string TimecodeField(const dv::TitleTimecode& timecode);
