#pragma once

#include "run/fileservices.h"

#include <cstdint>
#include <string>

// The recording dates of a file's frames, read before a run moves them: the first frame's,
// for a date to be set, and the earliest and latest, so that a move the two-digit year cannot
// carry is refused before anything is written. Only the dates are read: of a raw file, the
// first sequence's subcode and VAUX blocks of every frame (the whole frame only where they
// carry none); a searched file is searched as the run searches it.
struct RecordingSpan {
    bool readFailed = false;
    std::int64_t frames = 0;      // frames seen
    std::int64_t datedFrames = 0; // frames with both a recording date and time
    std::int64_t first = 0;       // seconds since 1970 of the first dated frame
    std::int64_t earliest = 0;
    std::int64_t latest = 0;

    bool Dated() const { return datedFrames > 0; }
    // Whether every dated frame, moved by `shift`, still lies in the years a tape carries.
    bool Carries(std::int64_t shift) const;
};

// `searched`: the file is searched for frames (restore, or not raw DV), as the run does.
// With `firstOnly`, stops at the first dated frame.
RecordingSpan ScanRecordingDates(FileServices& files, const std::string& name, bool searched,
                                 bool firstOnly = false);

// The same scan of a raw file, shared out in `stretches` stretches of frames read side by side,
// as ScanRecordingDates does with a long one.
RecordingSpan ScanRawRecordingDates(FileServices& files, const std::string& name,
                                    unsigned stretches);
