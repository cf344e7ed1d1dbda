#pragma once

#include "tape/merge/mergerun.h"
#include "tape/report/mergereport.h"
#include "tapewindow/texts.h"

#include <string>
#include <utility>
#include <vector>

// The merge's plan as the window shows it, apart from the widgets: its figures, the stretches
// by the pass each comes from, and the re-capture list, as rows of cells.
namespace tapewindow {

// Label and value, in the order shown.
std::vector<std::pair<std::string, std::string>> PlanFacts(const MergeSummary& summary,
                                                           Language language);

enum class SourceColumn { First, Last, Pass, Timecode, BlocksFromOthers, DamagedFrames, Count };
Text HeadingOf(SourceColumn column);
// The pass named by its number and file name.
std::string SourceCell(const SourceStretch& stretch, const MergeSummary& summary,
                       SourceColumn column);

enum class RecaptureColumn { First, Last, Timecode, Recorded, DamagedBlocks, Count };
Text HeadingOf(RecaptureColumn column);
std::string RecaptureCell(const RecaptureSpan& span, RecaptureColumn column);

// The name the merged tape gets by default: beside the first pass, "NAME_merged.dv".
std::string DefaultMergeName(const std::string& firstPass);

} // namespace tapewindow
