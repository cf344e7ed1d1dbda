#pragma once

#include "tape/split/splitfile.h"
#include "tapewindow/jobresult.h"
#include "tapewindow/texts.h"

#include <array>
#include <cstdint>
#include <string>

// "Split into takes…" apart from its widgets: the choices it asks (the command line's --at,
// --min-frames, --name and --output-dir), the request they make, and the preview table of the
// parts a dry run plans.
namespace tapewindow {

struct CutRule {
    unsigned reason; // SplitReason
    Text text;
};
// The five rules, in --at's order.
inline constexpr std::array<CutRule, 5> CutRules = {{
    {ReasonRecStart, Text::SplitAtRecStart},
    {ReasonRecording, Text::SplitAtRecording},
    {ReasonTimecode, Text::SplitAtTimecode},
    {ReasonAspect, Text::SplitAtAspect},
    {ReasonAudio, Text::SplitAtAudio},
}};

struct SplitChoices {
    unsigned at = AllReasons;
    std::int64_t minFrames = 1;
    std::string pattern = DefaultPartTemplate;
    std::string folder; // empty: beside the input
};

SplitRequest SplitRequestOf(const std::string& input, const SplitChoices& choices, bool dryRun);

enum class PartColumn { Number, Name, FirstFrame, Frames, Timecode, Recorded, Reasons, Count };
Text HeadingOf(PartColumn column);
std::string PartCell(const SplitPart& part, PartColumn column);

} // namespace tapewindow
