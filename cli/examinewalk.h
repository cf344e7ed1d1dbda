#pragma once

#include "engine/dvlayout.h"
#include "run/fileservices.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// A file read the way a run reads it, through one fixed buffer, so that info and verify see
// exactly the frames a fix touches: a raw file (.dv/.dif) frame by frame, frame i the 144000
// bytes at i * 144000; any other file searched in windows of two frames, each yielding at
// most its first whole frame, the window after it starting where that frame ends.
struct WalkStep {
    std::int64_t position = 0;          // of the step's first byte in the file
    const std::uint8_t* data = nullptr; // the bytes read from there
    std::int64_t length = 0;            // how many; FrameSize or fewer in a raw file
    std::int64_t frame = -1;            // offset in `data` of the step's whole frame, or -1
    bool recognised = false;            // whether that frame passes the frame test
    std::int64_t covered = 0;           // bytes from `position` that this step accounts for
    // Offsets in `data`, in order, where the frame search found the first blocks of a frame
    // but no whole one; every other offset below `searchedTo` is no such place.
    const std::int64_t* rejected = nullptr;
    int rejectedCount = 0;
    std::int64_t searchedTo = 0;
};

class FrameWalk {
public:
    enum class End { Completed, ReadFailed };

    FrameWalk(FileServices& files, FileHandle file, std::int64_t size, bool searched);

    // Calls `visit` for every step in file order, until the end or until it returns false.
    End Run(const std::function<bool(const WalkStep&)>& visit);

private:
    // Makes the buffer hold the file from `position` on for at least `count` bytes, or to its
    // end; the bytes from `position` on, or nullptr when a read failed.
    const std::uint8_t* Hold(std::int64_t position, std::int64_t count, std::int64_t& held);

    FileServices& files_;
    FileHandle file_;
    std::int64_t size_;
    bool searched_;
    // One window, as the scan pass holds it, the bytes of the next it already read moved to
    // the front: a larger buffer reads no faster from the page cache and falls out of the
    // processor's cache. Beyond it, room for the frame search's look ahead past its last
    // offset.
    static constexpr std::int64_t Capacity = dv::WindowSize;
    std::unique_ptr<std::uint8_t[]> buffer_;
    static constexpr int MaxRejected = 1024; // more in one window: the search is not noted
    std::array<std::int64_t, MaxRejected> rejected_{};
    int rejectedCount_ = 0;
    bool rejectedOverflow_ = false;
    static void Reject(void* walk, std::int64_t offset);
    std::int64_t start_ = 0;         // the file position of buffer_[0]
    std::int64_t end_ = 0;           // the file position just past what buffer_ holds
    std::int64_t filePosition_ = -1; // where the next read starts, -1 if not known
};

// The size of an open file, -1 if it cannot be told.
std::int64_t FileSize(FileServices& files, FileHandle file);

// Opens an input that must be a regular file; an empty message on success, else why not: no
// such file, a folder, a FIFO, a device, or the system's reason the open failed.
FileHandle OpenInput(FileServices& files, const std::string& name, std::string& message);
