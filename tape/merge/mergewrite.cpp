#include "tape/merge/mergewrite.h"

#include <cerrno>
#include <cstring>

namespace tape {

namespace {

// Output frames between two pushes of the written bytes towards the disk.
constexpr std::int64_t FlushEvery = 64;
constexpr std::uint16_t AllWhole = PictureKeys | SoundKeyBit;

// Whether two copies hold the same audio and video blocks, every one of them whole.
bool SameWholeFrame(const FrameRecord& a, const FrameRecord& b) {
    return a.keyMask == AllWhole && b.keyMask == AllWhole && a.keys == b.keys &&
           a.soundKey == b.soundKey;
}

// The copy to build the frame on, as the choice itself picks it.
int BaseOf(const FrameRecord* const* records, int count) {
    int base = 0;
    for (int i = 0; i < count; ++i) {
        if (records[i]->Damaged() == 0) {
            return i;
        }
        if (records[i]->Damaged() < records[base]->Damaged()) {
            base = i;
        }
    }
    return base;
}

void Describe(PassFrame& frame, const FrameRecord& record, std::int64_t index) {
    frame.damaged = record.Damaged();
    frame.timecode = record.timecode;
    frame.tapeCount = record.tapeCount;
    frame.recorded = record.Recorded();
    frame.index = index;
}

} // namespace

MergeWriter::MergeWriter(FileServices& files, std::vector<WrittenPass>& passes, FileHandle output)
    : files_(files), passes_(passes), output_(output),
      buffers_(std::make_unique<std::uint8_t[]>((passes.size() + 1) *
                                                static_cast<std::size_t>(dv::FrameSize))),
      frames_(passes.size()), filePosition_(passes.size(), -1) {
    for (std::size_t p = 0; p < passes.size(); ++p) {
        frames_[p].bytes = buffers_.get() + p * static_cast<std::size_t>(dv::FrameSize);
    }
}

bool MergeWriter::Gather(std::int64_t place, std::vector<std::size_t>& cursor,
                         std::array<const FrameRecord*, MaxPasses>& records, PlaceCopies& copies) {
    copies = PlaceCopies{};
    for (int p = 0; p < static_cast<int>(passes_.size()); ++p) {
        WrittenPass& pass = passes_[static_cast<std::size_t>(p)];
        std::size_t& at = cursor[static_cast<std::size_t>(p)];
        while (at < pass.placeOf.size() && pass.placeOf[at] < place) {
            ++at; // repeats dropped (NoPlace) and nothing else lies behind
        }
        if (at < pass.placeOf.size() && pass.placeOf[at] == place && !pass.readFailed) {
            records[static_cast<std::size_t>(copies.count)] = &pass.frames[at];
            copies.pass[static_cast<std::size_t>(copies.count++)] = p;
        }
    }
    return copies.count > 0;
}

bool MergeWriter::ReadCopy(int pass, const FrameRecord& record, PassFrame& frame) {
    const auto p = static_cast<std::size_t>(pass);
    if (filePosition_[p] != record.Offset() &&
        files_.Seek(passes_[p].file, record.Offset(), SeekOrigin::Start) != record.Offset()) {
        filePosition_[p] = -1;
        return false;
    }
    std::uint8_t* bytes = buffers_.get() + p * static_cast<std::size_t>(dv::FrameSize);
    frame.bytes = bytes;
    if (files_.Read(passes_[p].file, bytes, dv::FrameSize) != dv::FrameSize) {
        filePosition_[p] = -1;
        return false;
    }
    filePosition_[p] = record.Offset() + dv::FrameSize;
    return true;
}

MergeWriter::End MergeWriter::Write(std::int64_t places, const std::atomic<bool>& stop,
                                    const Placed& placed) {
    std::vector<std::size_t> cursor(passes_.size(), 0);
    std::uint8_t* out = buffers_.get() + passes_.size() * static_cast<std::size_t>(dv::FrameSize);
    std::array<const FrameRecord*, MaxPasses> records{};
    std::array<PassFrame, MaxPasses> aliases{};
    for (std::int64_t place = 0; place < places; ++place) {
        if (stop.load(std::memory_order_relaxed)) {
            return End::Stopped;
        }
        PlaceCopies copies;
        if (!Gather(place, cursor, records, copies)) {
            failedPlace_ = place; // held only by passes that can no longer be read
            return End::ReadFailed;
        }
        // Read the copies the choice needs: all when the base is damaged; else those that
        // could outvote one of its blocks. A pass that can no longer be read is left out
        // from here on, and the place chosen again from the others.
        int base = 0;
        bool othersRead = false;
        bool baseWhole = false;
        for (bool read = false; !read;) {
            base = BaseOf(records.data(), copies.count);
            const FrameRecord& baseRecord = *records[static_cast<std::size_t>(base)];
            baseWhole = baseRecord.Damaged() == 0;
            const bool vote = copies.count >= 3;
            othersRead = false;
            read = true;
            for (int i = 0; i < copies.count && read; ++i) {
                const int p = copies.pass[static_cast<std::size_t>(i)];
                const FrameRecord& record = *records[static_cast<std::size_t>(i)];
                PassFrame& frame = frames_[static_cast<std::size_t>(p)];
                const bool needed =
                    i == base || !baseWhole || (vote && !SameWholeFrame(record, baseRecord));
                if (!needed) {
                    copies.frame[static_cast<std::size_t>(i)] =
                        &aliases[static_cast<std::size_t>(i)];
                    continue;
                }
                if (!ReadCopy(p, record, frame)) {
                    passes_[static_cast<std::size_t>(p)].readFailed = true;
                    failedPass_ = p;
                    read = false;
                    break;
                }
                Describe(frame, record, cursor[static_cast<std::size_t>(p)]);
                if (record.Damaged() == 0) {
                    frame.states.fill(dv::BlockState::Good);
                } else {
                    dv::AssessFrame(frame.bytes, &frame.states);
                }
                othersRead = othersRead || i != base;
                copies.frame[static_cast<std::size_t>(i)] = &frame;
            }
            if (!read && !Gather(place, cursor, records, copies)) {
                failedPlace_ = place;
                return End::ReadFailed;
            }
        }
        const PassFrame& baseFrame = *copies.frame[static_cast<std::size_t>(base)];
        for (int i = 0; i < copies.count; ++i) { // unread copies: the base's blocks, whole
            if (copies.frame[static_cast<std::size_t>(i)] ==
                &aliases[static_cast<std::size_t>(i)]) {
                PassFrame& alias = aliases[static_cast<std::size_t>(i)];
                alias = baseFrame;
                Describe(alias, *records[static_cast<std::size_t>(i)], 0);
            }
        }
        ChosenFrame chosen;
        if (baseWhole && !othersRead) {
            // Nothing to replace and no copy that could outvote a block: the base as it is.
            chosen.base = base;
            chosen.bytes = baseFrame.bytes;
            chosen.firstDamaged = records[0]->Damaged() > 0;
        } else {
            chosen = ChooseBlocks(copies, out);
        }
        errno = 0;
        // A dry run (no output) chooses every frame as the write would, and writes none.
        if (output_ != InvalidFile &&
            files_.Write(output_, chosen.bytes, dv::FrameSize) != dv::FrameSize) {
            if (errno == 0) {
                errno = ENOSPC; // a short write: the disk or a size limit stopped it
            }
            return End::WriteFailed;
        }
        ++written_;
        placed(copies, chosen);
        if (output_ != InvalidFile && written_ % FlushEvery == 0) {
            files_.StartFlush(output_);
        }
    }
    return End::Completed;
}

} // namespace tape
