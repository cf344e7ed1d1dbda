#pragma once

#include "run/fileservices.h"
#include "run/recordingscan.h"
#include "tape/fix/fixrequest.h"
#include "tape/report/fixreport.h"

#include <cstdint>
#include <string>

// --recording-date and --recording-shift for one input: the move its frames' recording dates
// get, decided from their dates before anything is written.
struct RecordingPlan {
    bool asked = false;
    RecordingSpan span;
    std::int64_t shift = 0;
    std::string refusal; // why the move cannot be made: the file is not started

    bool Dated() const { return asked && span.Dated(); }
    std::int64_t FirstAfter() const { return span.first + shift; }
};

RecordingPlan PlanRecording(const FixRequest& options, FileServices& files,
                            const std::string& input);

// The move as a fix's report tells it, before any frame is dated.
FixRecordingMove MoveReported(const RecordingPlan& plan);
