/*
 * Writes one input's parts as its frames arrive: Place is called once per whole frame, NoteBroken
 * between frames, then Finish or Abandon. Two slots index into the result's parts: current_
 * receives frames, previous_ holds the part before, kept open until current_ reaches the minimum
 * frame count, because until then a cut may fold current_ back into it. Each part is written under
 * a temporary name and renamed only once complete. In a dry run no slot holds a file, so the same
 * steps only fill in the plan.
 */
#include "tape/split/splitparts.h"

#include "engine/dvlayout.h"
#include "run/filekind.h"
#include "run/temporaryname.h"

#include <cerrno>

using dv::FrameSize;

namespace {

// As a run does: the disk starts on a part every few megabytes, so that little is left to
// wait for when the part is complete.
constexpr std::int64_t FlushStartBytes = std::int64_t{8} << 20;

} // namespace

PartWriter::PartWriter(const SplitSettings& options, FileServices& files, SplitResult& result,
                       std::uint8_t* joinBuffer)
    : options_(options), files_(files), result_(result), joinBuffer_(joinBuffer) {}

bool PartWriter::Fail(const std::string& message, const std::string& file) {
    // The system's reason after what failed ("No space left on device").
    const int error = errno;
    const std::string reason = files_.LastFailure();
    result_.message = reason.empty() ? message : message + ": " + reason;
    result_.failedFile = file;
    result_.systemError = error;
    return false;
}

bool PartWriter::Refuse(const std::string& message, const std::string& file) {
    result_.message = message;
    result_.failedFile = file;
    result_.systemError = 0;
    result_.refused = true;
    return false;
}

bool PartWriter::Place(const std::uint8_t* frame, const SplitFrame& facts, std::int64_t offset,
                       unsigned reasons) {
    // A cut that comes while the current part is still short is not kept as it is. Example with a
    // minimum of 3: part 2 has 2 frames when a cut arrives, so it is copied onto part 1, which
    // becomes current again, and the new part is then started as part 2, keeping the numbers
    // dense.
    if (current_.index >= 0 && reasons != 0 && PartOf(current_).frames < options_.minFrames) {
        if (previous_.index < 0) {
            reasons = 0; // the first part has none before it: it takes the next one in
        } else if (!JoinIntoPrevious()) {
            return false;
        }
    }
    if (current_.index < 0 || reasons != 0) {
        if (!Start(facts, offset, reasons)) {
            return false;
        }
    } else {
        SplitPart& part = PartOf(current_);
        // The bytes between the part's last frame and this one, and the broken places counted
        // since, belong to the part; broken places before a new part's first frame are counted in
        // neither part.
        part.skippedBytes += offset - part.end;
        part.brokenFrames += broken_;
    }
    broken_ = 0;
    if (current_.file != InvalidFile &&
        files_.Write(current_.file, frame, FrameSize) != FrameSize) {
        return Fail("cannot write " + current_.temporary, current_.temporary);
    }
    unflushed_ += FrameSize;
    // FlushStartBytes is 8 << 20, 8,388,608 bytes, so at 144,000 bytes a frame the disk is asked
    // to start on the 59th frame since the last request; in a dry run the count grows but nothing
    // is flushed.
    if (current_.file != InvalidFile && unflushed_ >= FlushStartBytes) {
        files_.StartFlush(current_.file);
        unflushed_ = 0;
    }
    SplitPart& part = PartOf(current_);
    ++part.frames;
    part.end = offset + FrameSize;
    // firstTimecode is the first timecode present among the part's frames, which need not be its
    // first frame; the name used the first frame's own timecode, "unknown" when absent.
    if (facts.facts.timecode.present) {
        part.lastTimecode = facts.facts.timecode;
        if (!part.firstTimecode.present) {
            part.firstTimecode = facts.facts.timecode;
        }
    }
    ++result_.frames;
    // The part can stand on its own now: the one before it is complete.
    if (part.frames == options_.minFrames && previous_.index >= 0) {
        return Complete(previous_);
    }
    return true;
}

bool PartWriter::Start(const SplitFrame& facts, std::int64_t offset, unsigned reasons) {
    // The slot about to take the current part must not still hold an open part, so any part left
    // there is completed first.
    if (previous_.index >= 0 && !Complete(previous_)) {
        return false;
    }
    previous_ = current_;
    current_ = {};
    SplitPart part;
    part.number = static_cast<int>(result_.parts.size()) + 1;
    part.firstFrame = result_.frames;
    part.offset = offset;
    part.end = offset;
    part.date = facts.facts.date;
    part.time = facts.facts.time;
    part.reasons = reasons;
    part.output = PartName(options_.pattern, result_.input, options_.outputDir,
                           {part.number, part.date, part.time, facts.facts.timecode});
    result_.parts.push_back(part);
    current_.index = part.number - 1;
    if (options_.dryRun) {
        return true;
    }
    // A taken name is refused if it is the input, even with --force; Refuse leaves the planned
    // part in the result with no file, which Abandon passes over.
    if (files_.NameTaken(part.output)) {
        if (files_.SameFile(part.output, result_.input)) {
            return Refuse("refused: the part " + part.output + " is the input", part.output);
        }
        if (!options_.force) {
            return Refuse("refused: " + part.output + " exists (--force replaces it)", part.output);
        }
        // Found now, before the part is written, not at the rename after it.
        if (!files_.FileExists(part.output)) {
            return Refuse("refused: " + part.output + " is " + NotAFileKind(part.output) +
                              ", which cannot be replaced by a file",
                          part.output);
        }
    }
    current_.file = CreateTemporary(files_, part.output, current_.temporary);
    if (current_.file == InvalidFile) {
        return Fail("cannot create " + TemporaryName(part.output, 0),
                    TemporaryName(part.output, 0));
    }
    return true;
}

// The current part, too short, goes on the end of the one before, which becomes current.
bool PartWriter::JoinIntoPrevious() {
    const SplitPart shortPart = PartOf(current_);
    if (current_.file != InvalidFile) {
        // The short part's frames are read back from the start of its own temporary file and
        // appended to the previous part's file one frame at a time through joinBuffer_; in a dry
        // run only the counts merge.
        if (files_.Seek(current_.file, 0, SeekOrigin::Start) != 0) {
            return Fail("cannot read back " + current_.temporary, current_.temporary);
        }
        for (std::int64_t i = 0; i < shortPart.frames; ++i) {
            if (files_.Read(current_.file, joinBuffer_, FrameSize) != FrameSize) {
                return Fail("cannot read back " + current_.temporary, current_.temporary);
            }
            if (files_.Write(previous_.file, joinBuffer_, FrameSize) != FrameSize) {
                return Fail("cannot write " + previous_.temporary, previous_.temporary);
            }
        }
    }
    Drop(current_);
    result_.parts.pop_back();
    SplitPart& joined = PartOf(previous_);
    // Example: the previous part ends at byte 1,440,000 and the short one starts at 1,440,500 with
    // 300 skipped bytes of its own, so the joined part gains 800 skipped bytes.
    joined.skippedBytes += shortPart.offset - joined.end + shortPart.skippedBytes;
    joined.brokenFrames += shortPart.brokenFrames;
    joined.frames += shortPart.frames;
    joined.end = shortPart.end;
    if (shortPart.lastTimecode.present) {
        joined.lastTimecode = shortPart.lastTimecode;
    }
    current_ = previous_;
    previous_ = {};
    return true;
}

bool PartWriter::Complete(Slot& slot) {
    // The file is closed even when the flush failed, and the slot forgets it before either result
    // is checked, so a later Drop cannot close it twice.
    if (slot.file != InvalidFile) {
        const std::string& output = PartOf(slot).output;
        const bool flushed = files_.Flush(slot.file);
        const bool closed = files_.Close(slot.file);
        slot.file = InvalidFile;
        if (!flushed || !closed) {
            return Fail("cannot write " + slot.temporary, slot.temporary);
        }
        // With --force an existing file is deleted so that the rename, which will not replace, can
        // succeed; the input is checked again so it is never the one deleted. The folder is
        // flushed so the new name lasts.
        if (options_.force && files_.FileExists(output) &&
            !files_.SameFile(output, result_.input)) {
            files_.DeleteFile(output);
        }
        if (!files_.RenameNoReplace(slot.temporary, output) || !files_.FlushFolderOf(output)) {
            return Fail("cannot rename " + slot.temporary + " to " + output, output);
        }
        PartOf(slot).written = true;
    }
    slot = {};
    return true;
}

void PartWriter::Drop(Slot& slot) {
    if (slot.file != InvalidFile) {
        files_.Close(slot.file);
        files_.DeleteFile(slot.temporary);
    }
    slot.file = InvalidFile;
}

bool PartWriter::Finish() {
    // A short last part is joined to the part held before it; a short part with none held before
    // it stands as it is.
    if (current_.index >= 0 && previous_.index >= 0 &&
        PartOf(current_).frames < options_.minFrames && !JoinIntoPrevious()) {
        return false;
    }
    // After a join previous_ is empty, so its Complete only clears the slot; in a dry run both
    // calls only clear their slots.
    return Complete(previous_) && Complete(current_);
}

void PartWriter::Abandon() {
    Drop(previous_);
    Drop(current_);
}
