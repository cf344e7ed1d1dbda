#pragma once

#include "run/fileservices.h"
#include "tape/merge/alignment.h"
#include "tape/merge/mergechoose.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tape {

// One pass as the write step reads it again.
struct WrittenPass {
    FileHandle file = InvalidFile;
    std::span<const FrameRecord> frames;
    std::span<const std::int32_t> placeOf; // from the alignment
    bool readFailed = false;               // set when it could not be read again
};

// Writes the tape, place by place in order: each place's copies read again (only those the
// choice needs: the base, and the others where they can give or outvote a block), the best
// frame they make written to `output`, and `placed` told of it. The output is pushed towards
// the disk as it goes; flushing, renaming and failing are the caller's.
class MergeWriter {
public:
    enum class End { Completed, WriteFailed, ReadFailed, Stopped };
    using Placed = std::function<void(const PlaceCopies&, const ChosenFrame&)>;

    MergeWriter(FileServices& files, std::vector<WrittenPass>& passes, FileHandle output);

    End Write(std::int64_t places, const std::atomic<bool>& stop, const Placed& placed);

    std::int64_t written() const { return written_; }
    std::int64_t failedPlace() const { return failedPlace_; }
    int failedPass() const { return failedPass_; }

private:
    // The copies of `place`, each pass's cursor moved on to it; false when there are none.
    bool Gather(std::int64_t place, std::vector<std::size_t>& cursor,
                std::array<const FrameRecord*, MaxPasses>& records, PlaceCopies& copies);
    bool ReadCopy(int pass, const FrameRecord& record, PassFrame& frame);

    FileServices& files_;
    std::vector<WrittenPass>& passes_;
    FileHandle output_;
    std::unique_ptr<std::uint8_t[]> buffers_; // a frame for each pass, and one for the result
    std::vector<PassFrame> frames_;
    std::vector<std::int64_t> filePosition_;
    std::int64_t written_ = 0;
    std::int64_t failedPlace_ = -1;
    int failedPass_ = -1;
};

} // namespace tape
