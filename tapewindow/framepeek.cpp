/*
 * Records where each frame of a file starts, as runs of frames that lie back to back, and reads
 * one frame back from the disk when asked, decoding its timecode, recording text and thumbnail.
 * FrameOffsets is filled by Add in frame order and then queried by OffsetOf. FramePeeker takes its
 * seek position from it and keeps the last peek, keyed by path and frame.
 */
#include "tapewindow/framepeek.h"

#include "engine/dvlayout.h"
#include "engine/framefacts.h"
#include "tape/report/examinetext.h"

#include <algorithm>

namespace tapewindow {

void FrameOffsets::Add(std::int64_t offset) {
    // A frame extends the last run only if it lies exactly FrameSize bytes per frame past that
    // run's start. A run starting at frame 0, offset 0, with 3 frames added takes frame 3 at
    // 3*FrameSize; any gap starts a new run.
    const bool follows =
        !runs_.empty() &&
        offset == runs_.back().offset +
                      (frames_ - runs_.back().frame) * static_cast<std::int64_t>(dv::FrameSize);
    if (!follows) {
        runs_.push_back({frames_, offset});
    }
    ++frames_;
}

std::int64_t FrameOffsets::OffsetOf(std::int64_t frame) const {
    if (frame < 0 || frame >= frames_) {
        return -1;
    }
    // upper_bound finds the first run that starts after the frame, so the run before it holds the
    // frame. runs_ cannot be empty here, because frames_ above 0 means Add has run.
    const auto after =
        std::upper_bound(runs_.begin(), runs_.end(), frame,
                         [](std::int64_t f, const Run& run) { return f < run.frame; });
    const Run& run = *(after - 1);
    return run.offset + (frame - run.frame) * static_cast<std::int64_t>(dv::FrameSize);
}

FramePeeker::FramePeeker() : buffer_(std::make_unique<std::uint8_t[]>(dv::FrameSize)) {}

const FramePeek* FramePeeker::Peek(FileServices& files, const std::string& path,
                                   const FrameOffsets& offsets, std::int64_t frame) {
    // A repeated request for the same frame of the same file returns the kept peek without
    // touching the disk.
    if (frame == last_.frame && path == path_) {
        return &last_;
    }
    const std::int64_t offset = offsets.OffsetOf(frame);
    if (offset < 0) {
        return nullptr;
    }
    const FileHandle file = files.OpenReadShared(path);
    if (file == InvalidFile) {
        return nullptr;
    }
    const bool read = files.Seek(file, offset, SeekOrigin::Start) == offset &&
                      files.Read(file, buffer_.get(), dv::FrameSize) == dv::FrameSize;
    // The file is closed before the read is judged, so a failed seek or short read leaves no
    // handle open.
    files.Close(file);
    if (!read) {
        return nullptr;
    }
    const dv::FrameFacts facts = dv::ReadFrameFacts(buffer_.get());
    dv::MakeThumbnail(buffer_.get(), last_.thumbnail);
    last_.timecode = TimecodeText(facts.timecode);
    last_.recorded = RecordingText(facts);
    last_.frame = frame;
    path_ = path;
    return &last_;
}

} // namespace tapewindow
