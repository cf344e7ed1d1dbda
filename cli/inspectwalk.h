#pragma once

#include "engine/dvlayout.h"
#include "run/fileservices.h"

#include <array>
#include <cstdint>
#include <functional>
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
};

class FrameWalk {
public:
    enum class End { Completed, ReadFailed };

    FrameWalk(FileServices& files, FileHandle file, std::int64_t size, bool searched)
        : files_(files), file_(file), size_(size), searched_(searched) {}

    // Calls `visit` for every step in file order, until the end or until it returns false.
    End Run(const std::function<bool(const WalkStep&)>& visit);

private:
    End RunRaw(const std::function<bool(const WalkStep&)>& visit);
    End RunSearched(const std::function<bool(const WalkStep&)>& visit);

    FileServices& files_;
    FileHandle file_;
    std::int64_t size_;
    bool searched_;
    // Beyond the window, room for the frame search's look ahead past its last offset.
    std::array<std::uint8_t, dv::WindowSize + 2 * dv::BlockSize> buffer_{};
};

// The size of an open file, -1 if it cannot be told.
std::int64_t FileSize(FileServices& files, FileHandle file);

// Opens an input that must be a regular file; an empty message on success.
FileHandle OpenInput(FileServices& files, const std::string& name, std::string& message);
