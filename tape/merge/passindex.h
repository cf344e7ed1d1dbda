#pragma once

#include "run/fileservices.h"
#include "tape/merge/framerecord.h"
#include "tape/outcome.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace tape {

// Every whole frame of one pass, in file order, as the merge keeps it.
struct PassIndex {
    std::vector<FrameRecord> frames;
    // Where a raw pass went out of step and the bytes passed by to its next whole frame, each a
    // warning without its file's name; at most TapeOutcome::MaxWarnings of them.
    std::vector<TapeWarning> outOfStep;
    bool readFailed = false; // the file could not be read to its end
    bool ntsc = false;       // a 525/60 pass: not merged
    bool stopped = false;
};

// Reads a pass once, through the walk every tape command reads files with (a raw pass in step,
// found again by the frame search where it goes out of step), and keeps a record
// of each whole frame; the records are the only memory it takes (reserved once from the
// file's size). `position` follows the bytes read for the progress line; `stop` ends it early.
// Meant to run on a thread of its own, one for each pass.
PassIndex IndexPass(FileServices& files, FileHandle file, std::int64_t size, bool searched,
                    const std::atomic<bool>& stop, std::atomic<std::int64_t>& position);

} // namespace tape
