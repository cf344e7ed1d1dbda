#pragma once

#include "engine/dvlayout.h"
#include "run/fileservices.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

// A file read through one fixed buffer, in one of three ways:
// - Grid: a raw file (.dv/.dif) as a run reads it, frame i the 144000 bytes at i * 144000,
//   whatever they hold, so that verify sees exactly the frames a fix touches;
// - InStep: a raw file frame by frame as far as its frames pass the frame test; where one
//   fails, the frame search looks for the next whole frame within two frames, and where that
//   is not 144000 bytes on (stray bytes, a capture glitch) the walk passes the bytes before it
//   by and goes on frame by frame from there, so that no whole frame is lost;
// - Searched: any other file in windows of two frames, each yielding at most its first whole
//   frame, the window after it starting where that frame ends.
struct WalkStep {
    std::int64_t position = 0;          // of the step's first byte in the file
    const std::uint8_t* data = nullptr; // the bytes read from there
    std::int64_t length = 0;            // how many; FrameSize or fewer in a raw file
    std::int64_t frame = -1;            // offset in `data` of the step's whole frame, or -1
    bool recognised = false;            // whether that frame passes the frame test
    std::int64_t covered = 0;           // bytes from `position` that this step accounts for
    // InStep: the bytes passed by from `position` to the next whole frame, the frames out of
    // step there; 0 everywhere else.
    std::int64_t passedBy = 0;
    // Offsets in `data`, in order, where the frame search found the first blocks of a frame
    // but no whole one; every other offset below `searchedTo` is no such place.
    const std::int64_t* rejected = nullptr;
    int rejectedCount = 0;
    std::int64_t searchedTo = 0;
};

class FrameWalk {
public:
    enum class End { Completed, ReadFailed };
    enum class Mode { Grid, InStep, Searched };

    FrameWalk(FileServices& files, FileHandle file, std::int64_t size, Mode mode);

    // Calls `visit` for every step in file order, until the end or until it returns false.
    End Run(const std::function<bool(const WalkStep&)>& visit);

    // What the walk takes for the frame test where it tests a place itself (a raw file's
    // frames, a container's likely places, the places the frame search's quick look lets
    // through): IsFrameStart unless set. A reader that looks at every frame anyway can read it
    // in the same pass.
    using FrameTest = bool (*)(void* context, const std::uint8_t* frame);
    void SetFrameTest(FrameTest test, void* context);

private:
    // Makes the buffer hold the file from `position` on for at least `count` bytes, or to its
    // end; the bytes from `position` on, or nullptr when a read failed. A read fills the
    // buffer, or with `fill` false reads no more than `count` asks for.
    const std::uint8_t* Hold(std::int64_t position, std::int64_t count, std::int64_t& held,
                             bool fill = true);

    FileServices& files_;
    FileHandle file_;
    // InStep: where the next whole frame starts from `position`, whose 144000 bytes fail the
    // frame test; FrameSize when none is found in reach, -1 when the read failed.
    std::int64_t NextWholeFrame(std::int64_t position);

    bool IsFrame(const std::uint8_t* frame) const;
    // A searched window's first whole frame, as dv::FindFrameNoting finds it, noting the
    // places turned away.
    std::int64_t Search(const std::uint8_t* window, std::int64_t length);
    std::int64_t LikelyFrame(const std::uint8_t* window, std::int64_t length) const;

    std::int64_t size_;
    Mode mode_;
    FrameTest test_ = nullptr;
    void* testContext_ = nullptr;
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
    bool likelyLast_ = false; // Searched: the last frame lay where the frame test looks first
};
