#pragma once

#include "tape/frametimeline.h"
#include "tape/report/examinereport.h"
#include "tape/report/takerows.h"

#include <vector>

// The timeline's flags of what was found in the file, as the report page and the tape window
// show them.

// The column of a frame the examination read, with the counts of its blocks' states.
void AddColumn(FrameTimeline& timeline, const FrameRow& row, const dv::BlockStates& states);

// Where the examination found a timecode break, a recording jump or a change of aspect.
void MarkFindings(FrameTimeline& timeline, const FileReport& report);

// Where each take starts (a take starts at a whole frame).
void MarkTakes(FrameTimeline& timeline, const std::vector<TakeRow>& takes);
