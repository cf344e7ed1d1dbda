/*
 * Reads an input in the order a run reads it and hands each step to a visitor. Run moves a
 * position through the file, and Hold fills the one buffer from there, reading on from wherever
 * the file already stands. In a searched file, the offsets the frame search rejects are gathered
 * through the Reject callback into a list that is reset for each window. FileSize gives the size a
 * FrameWalk is built with, and OpenInput gives its handle or, failing that, a message saying why
 * the input cannot be read.
 */
#include "cli/examinewalk.h"

#include "engine/framerecognition.h"
#include "engine/framesearch.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

using dv::FrameSize;
using dv::WindowSize;

// Hold never fills the 2 * BlockSize bytes past Capacity; they are only the search's room to look
// ahead.
FrameWalk::FrameWalk(FileServices& files, FileHandle file, std::int64_t size, bool searched)
    : files_(files), file_(file), size_(size), searched_(searched),
      buffer_(std::make_unique<std::uint8_t[]>(Capacity + 2 * dv::BlockSize)) {}

const std::uint8_t* FrameWalk::Hold(std::int64_t position, std::int64_t count, std::int64_t& held) {
    const std::int64_t wanted = std::min(position + count, size_);
    // A position before what is held, or past its end, discards the buffer, so the read below
    // starts at `position`.
    if (position < start_ || position > end_) {
        start_ = end_ = position; // not reached by the walk, which only moves on
    }
    if (end_ < wanted) {
        // The bytes already read from `position` on move to the front and are not read again. For
        // example, a window held over [0, 288000) whose frame starts at 100 moves on to 144100: it
        // keeps 143900 bytes and reads only the rest.
        const std::int64_t keep = end_ - position;
        std::memmove(buffer_.get(), buffer_.get() + (position - start_),
                     static_cast<std::size_t>(keep));
        start_ = position;
        end_ = position + keep;
        // The file is read straight through; a seek only where it is not already there.
        if (filePosition_ != end_ && files_.Seek(file_, end_, SeekOrigin::Start) != end_) {
            return nullptr;
        }
        // One read fills the buffer up to Capacity or to the file's end. A short read leaves
        // `held` below `count`, which the step's length shows.
        const std::int64_t rc =
            files_.Read(file_, buffer_.get() + keep, std::min(Capacity - keep, size_ - end_));
        // After a failed read the file position is not known, so the next call seeks first.
        if (rc < 0) {
            filePosition_ = -1;
            return nullptr;
        }
        end_ += rc;
        filePosition_ = end_;
    }
    held = std::min(end_ - position, count);
    return buffer_.get() + (position - start_);
}

void FrameWalk::Reject(void* walk, std::int64_t offset) {
    auto* self = static_cast<FrameWalk*>(walk);
    if (self->rejectedCount_ < MaxRejected) {
        self->rejected_[self->rejectedCount_++] = offset;
    } else {
        self->rejectedOverflow_ = true;
    }
}

FrameWalk::End FrameWalk::Run(const std::function<bool(const WalkStep&)>& visit) {
    for (std::int64_t position = 0; position < size_;) {
        WalkStep step;
        step.position = position;
        // A searched step asks for a whole window and a raw step for one frame; near the end,
        // either gets what is left.
        step.data = Hold(position, searched_ ? WindowSize : FrameSize, step.length);
        if (step.data == nullptr) {
            return End::ReadFailed;
        }
        std::int64_t advance = FrameSize;
        if (!searched_) { // frame i is the 144000 bytes at i * 144000, whatever they hold
            // A tail shorter than a frame has no frame, though its bytes are still reported.
            step.frame = step.length == FrameSize ? 0 : -1;
            step.recognised = step.frame == 0 && dv::IsFrameStart(step.data);
        } else { // the scan pass's windows: two frames, yielding at most their first frame
            // The noted offsets belong to one window, so they are cleared before each search;
            // after an overflow the step carries none of them and searchedTo stays 0.
            rejectedCount_ = 0;
            rejectedOverflow_ = false;
            step.frame = dv::FindFrameNoting(step.data, step.length, Reject, this);
            step.recognised = step.frame >= 0;
            if (!rejectedOverflow_) {
                step.rejected = rejected_.data();
                step.rejectedCount = rejectedCount_;
                // With no frame found, the search tried every offset where a whole frame could
                // start. A full 288000-byte window gives offsets 0 to 144000, so searchedTo is
                // 144001; a 200000-byte tail gives 56001; a tail shorter than a frame gives 0.
                step.searchedTo = step.frame >= 0
                                      ? step.frame
                                      : std::max<std::int64_t>(
                                            0, std::min(FrameSize, step.length - FrameSize) + 1);
            }
            // The next window starts just past the found frame, or one frame on when none was
            // found.
            advance = step.frame >= 0 ? step.frame + FrameSize : FrameSize;
        }
        step.covered = std::min(advance, step.length);
        // A zero-length step means the file ended before `size_`, and stopping keeps the loop from
        // repeating one position. A visitor's false also ends as Completed.
        if (!visit(step) || step.length == 0) {
            break;
        }
        position += advance;
    }
    return End::Completed;
}

// This moves the file position. A FrameWalk still reads from its own start, since its
// filePosition_ of -1 makes the first Hold seek.
std::int64_t FileSize(FileServices& files, FileHandle file) {
    return files.Seek(file, 0, SeekOrigin::End);
}

namespace {

// Why a name that is not a regular file cannot be read: each kind has its own remedy.
std::string NotAFile(const std::string& name) {
    namespace fs = std::filesystem;
    // With an error_code the status call does not throw, and the u8string makes the path take the
    // name's bytes as UTF-8.
    std::error_code error;
    const fs::file_status status =
        fs::status(fs::path(std::u8string(name.begin(), name.end())), error);
    switch (status.type()) {
    case fs::file_type::not_found:
        return "no such file";
    case fs::file_type::directory:
        return "a folder, not a file";
    case fs::file_type::fifo:
        return "a FIFO (named pipe), not a file";
    case fs::file_type::block:
    case fs::file_type::character:
        return "a device, not a file";
    default:
        break;
    }
    // When the status itself could not be read, the system's reason is given instead of the
    // generic one.
    return error ? "cannot be looked at: " + error.message() : "not a regular file";
}

} // namespace

FileHandle OpenInput(FileServices& files, const std::string& name, std::string& message) {
    message.clear();
    if (!files.FileExists(name)) {
        message = NotAFile(name);
        return InvalidFile;
    }
    // errno is cleared so that only a value left by this open is appended to the message.
    errno = 0;
    const FileHandle file = files.OpenReadShared(name);
    if (file == InvalidFile) {
        message = "cannot be opened for reading";
        if (errno != 0) {
            message += std::string(": ") + std::strerror(errno);
        }
    }
    return file;
}
