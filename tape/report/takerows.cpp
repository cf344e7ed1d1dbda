/*
 * Turns each planned part into a display row and reads its first frame again for a thumbnail. The
 * input is opened once, and only when there are parts. One frame-sized buffer serves every take,
 * and the handle is closed after the last row.
 */
#include "tape/report/takerows.h"

#include "engine/dvlayout.h"
#include "engine/framefacts.h"
#include "tape/report/examinetext.h"
#include "tape/split/splitfile.h"

#include <memory>

namespace {

std::string RecordingOf(const dv::RecordingDate& date, const dv::RecordingTime& time) {
    dv::FrameFacts facts;
    facts.date = date;
    facts.time = time;
    return RecordingText(facts);
}

// The thumbnail of the whole frame at `offset` of the open file.
bool ThumbnailAt(FileServices& files, FileHandle file, std::int64_t offset, std::uint8_t* buffer,
                 dv::Thumbnail& out) {
    // The seek must land exactly on the offset and the read must return a whole frame; otherwise
    // `out` is left untouched and false is returned.
    const bool read = files.Seek(file, offset, SeekOrigin::Start) == offset &&
                      files.Read(file, buffer, dv::FrameSize) == dv::FrameSize;
    if (read) {
        dv::MakeThumbnail(buffer, out);
    }
    return read;
}

} // namespace

std::vector<TakeRow> TakeRowsOf(const SplitResult& plan, FileServices& files) {
    std::vector<TakeRow> takes;
    takes.reserve(plan.parts.size());
    const FileHandle file = plan.parts.empty() ? InvalidFile : files.OpenReadShared(plan.input);
    const auto frame = std::make_unique<std::uint8_t[]>(dv::FrameSize); // one for all the takes
    for (const SplitPart& part : plan.parts) {
        TakeRow take;
        take.number = part.number;
        take.firstFrame = part.firstFrame;
        take.frames = part.frames;
        take.firstTimecode = TimecodeText(part.firstTimecode);
        take.recorded = RecordingOf(part.date, part.time);
        take.reasons = ReasonNames(part.reasons);
        // A file that could not be opened still yields every row, each without a thumbnail.
        take.hasThumbnail = file != InvalidFile &&
                            ThumbnailAt(files, file, part.offset, frame.get(), take.thumbnail);
        takes.push_back(std::move(take));
    }
    if (file != InvalidFile) {
        files.Close(file);
    }
    return takes;
}
