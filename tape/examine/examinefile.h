#pragma once

#include "engine/containerfields.h"
#include "run/fileservices.h"
#include "tape/context.h"
#include "tape/outcome.h"
#include "tape/report/damagereport.h"
#include "tape/report/examinereport.h"

#include <string>

// What a file with no frame that passes the frame test holds, as fix says it.
inline constexpr const char* NoDvFound = "no 625/50 DV frames found";

struct ExamineRequest {
    std::string file;
};

// Everything examining one file finds: its frames, timecode, aspect and recording ranges and
// breaks, the damage of every frame and its spans, and an AVI's or MOV's own fields. A file
// that cannot be read through fails, `report.error` saying why.
struct ExamineOutcome : TapeOutcome {
    FileReport report;
    DamageSummary damage;
    ContainerReport container;
};

// Reads the file through, as a run would; calls `rows` (if set) for every whole frame, with
// its damage, as the walk reaches it.
ExamineOutcome Examine(const ExamineRequest& request, FileServices& files,
                       const TapeContext& context, const FrameRowSink& rows);
