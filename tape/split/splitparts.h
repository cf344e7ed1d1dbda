#pragma once

#include "run/fileservices.h"
#include "tape/split/splitfile.h"

#include <cstdint>
#include <string>

// The parts of one input as its frames arrive: each written under a temporary name and
// renamed once complete; a part shorter than --min-frames joined to the one before. Two are
// open at most: the part being written and, until that one has enough frames to stand, the
// one before it.
class PartWriter {
public:
    // `joinBuffer` holds one frame; it carries a short part's bytes into the part before.
    PartWriter(const SplitSettings& options, FileServices& files, SplitResult& result,
               std::uint8_t* joinBuffer);

    // The next whole frame of the input, at `offset`, starting a part for `reasons` (0: it
    // goes on the current one). False on failure, with the result's message set.
    bool Place(const std::uint8_t* frame, const SplitFrame& facts, std::int64_t offset,
               unsigned reasons);
    // A place between frames where the frame test fails, counted in the part around it.
    void NoteBroken() { ++broken_; }
    // The input has ended: completes the open parts.
    bool Finish();
    // Stopped or failed: deletes the parts not yet complete.
    void Abandon();

private:
    struct Slot {
        int index = -1; // into the result's parts
        FileHandle file = InvalidFile;
        std::string temporary;
    };

    bool Start(const SplitFrame& facts, std::int64_t offset, unsigned reasons);
    bool JoinIntoPrevious();
    bool Complete(Slot& slot);
    void Drop(Slot& slot);
    // `file` is the one whose call failed or that is refused.
    bool Fail(const std::string& message, const std::string& file);
    // A part that is not written, nothing having failed: its name is taken. No system reason.
    bool Refuse(const std::string& message, const std::string& file);
    SplitPart& PartOf(const Slot& slot) {
        return result_.parts[static_cast<std::size_t>(slot.index)];
    }

    const SplitSettings& options_;
    FileServices& files_;
    SplitResult& result_;
    std::uint8_t* joinBuffer_;
    Slot previous_;
    Slot current_;
    std::int64_t broken_ = 0;
    std::int64_t unflushed_ = 0; // bytes written since the disk was last asked to start
};
