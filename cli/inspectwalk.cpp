/*
 * Reads a file through FrameWalk's one buffer and passes each step to a visitor. A raw file is
 * read frame by frame at multiples of FrameSize. Any other file is searched window by window, and
 * bytes read past a found frame are kept for the next window. Two helpers give a file's size and
 * open an input.
 */
#include "cli/inspectwalk.h"

#include "engine/framerecognition.h"
#include "engine/framesearch.h"

#include <algorithm>
#include <cstring>

using dv::FrameSize;
using dv::WindowSize;

FrameWalk::End FrameWalk::Run(const std::function<bool(const WalkStep&)>& visit) {
    return searched_ ? RunSearched(visit) : RunRaw(visit);
}

FrameWalk::End FrameWalk::RunRaw(const std::function<bool(const WalkStep&)>& visit) {
    // Every step seeks to its absolute position first, so nothing depends on where the handle was
    // left; a seek that lands elsewhere ends the walk as ReadFailed.
    for (std::int64_t position = 0; position < size_; position += FrameSize) {
        if (files_.Seek(file_, position, SeekOrigin::Start) != position) {
            return End::ReadFailed;
        }
        const std::int64_t rc = files_.Read(file_, buffer_.data(), FrameSize);
        if (rc < 0) {
            return End::ReadFailed;
        }
        WalkStep step;
        step.position = position;
        step.data = buffer_.data();
        step.length = rc;
        step.covered = rc;
        // Only a full read is taken as a frame at offset 0 and tested; a short tail keeps frame -1
        // and recognised false.
        if (rc == FrameSize) {
            step.frame = 0;
            step.recognised = dv::IsFrameStart(buffer_.data());
        }
        // A short read can only be the file's tail: a 300000-byte file gives steps at 0 and
        // 144000, then 12000 bytes at 288000, and the walk ends there.
        if (!visit(step) || rc < FrameSize) {
            break;
        }
    }
    // Completed is returned even when the visitor stopped the walk early.
    return End::Completed;
}

// The scan pass's own windows: each seeks and reads once, for what it does not hold yet.
FrameWalk::End FrameWalk::RunSearched(const std::function<bool(const WalkStep&)>& visit) {
    std::int64_t position = 0;
    // The bytes already at the buffer's start that belong at `position`, carried over from the
    // previous window.
    std::int64_t kept = 0;
    while (position < size_) {
        const std::int64_t readAt = position + kept;
        if (files_.Seek(file_, readAt, SeekOrigin::Start) != readAt) {
            return End::ReadFailed;
        }
        // Only the part of the window not yet held is read, after the kept bytes.
        const std::int64_t rc = files_.Read(file_, buffer_.data() + kept, WindowSize - kept);
        if (rc < 0) {
            return End::ReadFailed;
        }
        const std::int64_t length = kept + rc;
        WalkStep step;
        step.position = position;
        step.data = buffer_.data();
        step.length = length;
        step.frame = dv::FindFrame(buffer_.data(), length);
        step.recognised = step.frame >= 0;
        // With a frame found at offset 500, the next window starts at 500 + FrameSize. With none
        // found, it moves on one frame size, so the walk always advances.
        const std::int64_t advance = step.frame >= 0 ? step.frame + FrameSize : FrameSize;
        // Clipped to the bytes actually held, so the last window never claims bytes past the end
        // of the file.
        step.covered = std::min(advance, length);
        if (!visit(step)) {
            break;
        }
        // Bytes beyond `advance` are moved to the front; memmove is used because the two ranges
        // can overlap.
        kept = length > advance ? length - advance : 0;
        if (kept > 0) {
            std::memmove(buffer_.data(), buffer_.data() + advance, static_cast<std::size_t>(kept));
        }
        position += advance;
    }
    return End::Completed;
}

std::int64_t FileSize(FileServices& files, FileHandle file) {
    // Leaves the handle at the end of the file, which the walks do not mind, since they seek
    // before each read.
    return files.Seek(file, 0, SeekOrigin::End);
}

FileHandle OpenInput(FileServices& files, const std::string& name, std::string& message) {
    if (!files.FileExists(name)) {
        message = "not a regular file, or missing";
        return InvalidFile;
    }
    const FileHandle file = files.OpenReadShared(name);
    // Every path sets `message`, so a stale text from an earlier call never survives.
    message = file == InvalidFile ? "cannot be opened for reading" : "";
    return file;
}
