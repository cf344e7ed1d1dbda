/*
 * Renders a merge summary, its source stretches and its re-capture spans as label/value pairs and
 * table cells in the chosen language. Each HeadingOf overload indexes an array by its column enum,
 * so each array must list its headings in the enum's order. The cell functions switch on the same
 * columns, and the last real column shares the return after the switch with Count.
 */
#include "tapewindow/mergeplan.h"

#include "run/filenames.h"

namespace tapewindow {

std::vector<std::pair<std::string, std::string>> PlanFacts(const MergeSummary& s,
                                                           Language language) {
    const std::pair<Text, std::int64_t> figures[] = {
        {Text::MergeOutputFrames, s.frames},
        {Text::MergeMatched, s.matched},
        {Text::MergeOnlyOne, s.onlyOne},
        {Text::MergeRepairedWhole, s.repairedWhole},
        {Text::MergeRepairedByBlock, s.repairedByBlock},
        {Text::MergeStillDamaged, s.stillDamaged},
        {Text::MergeBlocksReplaced, s.blocksReplaced},
    };
    std::vector<std::pair<std::string, std::string>> facts;
    // Pass rows come first, numbered from 1, each valued as the pass's file name and its frame
    // count. The seven fixed figures follow in the array's order.
    for (std::size_t p = 0; p < s.passes.size(); ++p) {
        facts.emplace_back(
            std::string(TextOf(Text::MergePass, language)) + " " + std::to_string(p + 1),
            ExtractFileName(s.passes[p].input) + ": " + std::to_string(s.passes[p].frames));
    }
    for (const auto& [text, value] : figures) {
        facts.emplace_back(TextOf(text, language), std::to_string(value));
    }
    return facts;
}

Text HeadingOf(SourceColumn column) {
    constexpr Text Headings[] = {Text::MergeFirst,
                                 Text::MergeLast,
                                 Text::MergePass,
                                 Text::MergeTimecode,
                                 Text::MergeBlocksFromOthers,
                                 Text::MergeDamagedFrames};
    // Only the six real columns are valid here; the array has no entry for Count.
    return Headings[static_cast<int>(column)];
}

std::string SourceCell(const SourceStretch& stretch, const MergeSummary& summary,
                       SourceColumn column) {
    switch (column) {
    case SourceColumn::First:
        return std::to_string(stretch.first);
    case SourceColumn::Last:
        return std::to_string(stretch.last);
    case SourceColumn::Pass: {
        // basePass is 1-based. A 0 wraps to a huge size_t and, like any number past the last pass,
        // gets no file name. For example, basePass 2 with three passes shows "2" and the second
        // pass's file name in parentheses.
        const auto pass = static_cast<std::size_t>(stretch.basePass - 1);
        return std::to_string(stretch.basePass) +
               (pass < summary.passes.size()
                    ? " (" + ExtractFileName(summary.passes[pass].input) + ")"
                    : std::string());
    }
    case SourceColumn::Timecode:
        // Shows the stretch as its first and last timecodes joined by an en dash.
        return TimecodeText(stretch.firstTimecode) + " – " + TimecodeText(stretch.lastTimecode);
    case SourceColumn::BlocksFromOthers:
        return std::to_string(stretch.blocksFromOthers);
    case SourceColumn::DamagedFrames:
    case SourceColumn::Count:
        break;
    }
    return std::to_string(stretch.damagedFrames);
}

Text HeadingOf(RecaptureColumn column) {
    constexpr Text Headings[] = {Text::MergeFirst, Text::MergeLast, Text::MergeTimecode,
                                 Text::MergeRecorded, Text::MergeDamagedBlocks};
    return Headings[static_cast<int>(column)];
}

std::string RecaptureCell(const RecaptureSpan& span, RecaptureColumn column) {
    switch (column) {
    case RecaptureColumn::First:
        return std::to_string(span.first);
    case RecaptureColumn::Last:
        return std::to_string(span.last);
    case RecaptureColumn::Timecode:
        return TimecodeText(span.firstTimecode) + " – " + TimecodeText(span.lastTimecode);
    case RecaptureColumn::Recorded:
        // Only the span's first recording time is shown, not a range.
        return RecordedText(span.firstRecorded);
    case RecaptureColumn::DamagedBlocks:
    case RecaptureColumn::Count:
        break;
    }
    return std::to_string(span.damagedBlocks);
}

std::string DefaultMergeName(const std::string& firstPass) {
    // The first pass's extension is dropped and .dv always follows, so a first pass named a.avi
    // gives a_merged.dv in the same folder.
    return ExtractFilePath(firstPass) + NameWithoutExt(ExtractFileName(firstPass)) + "_merged.dv";
}

} // namespace tapewindow
