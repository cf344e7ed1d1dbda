/*
 * Builds a split request from the dialog's choices and renders each planned part as table cells.
 * HeadingOf indexes its array by PartColumn, so the headings must stay in the enum's order.
 * PartCell fills the same columns, the reasons column sharing the return after the switch with
 * Count.
 */
#include "tapewindow/splitform.h"

#include "run/filenames.h"
#include "tape/report/examinetext.h"

namespace tapewindow {

// The choices are copied field by field into the settings. dryRun comes from the caller, so the
// same choices serve both the preview and the real split.
SplitRequest SplitRequestOf(const std::string& input, const SplitChoices& choices, bool dryRun) {
    SplitRequest request;
    request.input = input;
    request.settings.at = choices.at;
    request.settings.minFrames = choices.minFrames;
    request.settings.pattern = choices.pattern;
    request.settings.outputDir = choices.folder;
    request.settings.dryRun = dryRun;
    return request;
}

Text HeadingOf(PartColumn column) {
    constexpr Text Headings[] = {Text::TakeNumber, Text::PartName,     Text::TakeFirstFrame,
                                 Text::TakeFrames, Text::TakeTimecode, Text::TakeRecorded,
                                 Text::TakeReason};
    return Headings[static_cast<int>(column)];
}

std::string PartCell(const SplitPart& part, PartColumn column) {
    switch (column) {
    case PartColumn::Number:
        return std::to_string(part.number);
    case PartColumn::Name:
        return ExtractFileName(part.output);
    case PartColumn::FirstFrame:
        return std::to_string(part.firstFrame);
    case PartColumn::Frames:
        return std::to_string(part.frames);
    case PartColumn::Timecode:
        return TimecodeText(part.firstTimecode);
    // A fresh FrameFacts gets only the part's date and time, so the cell shows what RecordingText
    // makes of those two fields alone.
    case PartColumn::Recorded: {
        dv::FrameFacts facts;
        facts.date = part.date;
        facts.time = part.time;
        return RecordingText(facts);
    }
    case PartColumn::Reasons:
    case PartColumn::Count:
        break;
    }
    return ReasonNames(part.reasons);
}

} // namespace tapewindow
