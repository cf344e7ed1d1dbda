#pragma once

#include "engine/thumbnail.h"
#include "run/fileservices.h"

#include <cstdint>
#include <string>
#include <vector>

struct SplitResult;

// The takes of a file as the report page and the tape window list them: one row for each part
// split --dry-run plans, with the picture of its first frame.
struct TakeRow {
    int number = 0;
    std::int64_t firstFrame = 0;
    std::int64_t frames = 0;
    std::string firstTimecode;
    std::string recorded; // date and time of its first frame
    std::string reasons;  // why it starts; empty for the first
    bool hasThumbnail = false;
    dv::Thumbnail thumbnail; // of its first frame
};

// The rows of the planned parts. Each first frame is read again from the plan's input, where
// split found it; a take whose frame cannot be read (the file gone or cut shorter since) has no
// thumbnail.
std::vector<TakeRow> TakeRowsOf(const SplitResult& plan, FileServices& files);
