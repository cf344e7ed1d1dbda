#include "run/recordingscan.h"

#include "engine/dvframe.h"
#include "engine/dvlayout.h"
#include "engine/framesearch.h"
#include "engine/recordingdate.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using dv::BlockSize;

namespace {

// A frame's first sequence up to its last VAUX block: where a camera's dates are first found.
constexpr std::int64_t FirstSequencePacks = (dv::LastVauxBlock + 1) * BlockSize;

class Scan {
public:
    Scan(FileServices& files, FileHandle file, bool firstOnly)
        : files_(files), file_(file), firstOnly_(firstOnly),
          buffer_(static_cast<std::size_t>(dv::WindowSize)) {}

    void Raw() {
        for (std::int64_t at = 0;; at += dv::FrameSize) {
            const std::int64_t head = ReadAt(at, FirstSequencePacks);
            if (head < FirstSequencePacks) {
                return;
            }
            dv::RecordingStamp stamp = dv::ReadRecordingStamp(
                buffer_.data() + BlockSize, dv::LastVauxBlock + 1 - dv::FirstSubcodeBlock);
            if (!stamp.Dated()) {
                if (ReadAt(at, dv::FrameSize) < dv::FrameSize) {
                    return; // a partial tail is no frame
                }
                stamp = dv::ReadRecordingStamp(buffer_.data(), dv::BlocksPerFrame);
            }
            if (!Note(stamp)) {
                return;
            }
        }
    }

    void Searched() {
        std::int64_t pos = 0;
        std::int64_t kept = 0;
        for (;;) {
            const std::int64_t rc = ReadAt(pos + kept, dv::WindowSize - kept, kept);
            if (rc < 0) {
                return;
            }
            const std::int64_t d = kept + rc;
            const std::int64_t o = dv::FindFrame(buffer_.data(), d);
            std::int64_t advance = dv::FrameSize;
            if (o >= 0) {
                if (!Note(dv::ReadRecordingStamp(buffer_.data() + o, dv::BlocksPerFrame))) {
                    return;
                }
                advance = o + dv::FrameSize;
            }
            kept = std::max<std::int64_t>(0, d - advance);
            std::memmove(buffer_.data(), buffer_.data() + advance, static_cast<std::size_t>(kept));
            pos += advance;
            if (rc == 0 && kept < dv::FrameSize) {
                return;
            }
        }
    }

    RecordingSpan span;

private:
    // Reads `count` bytes at `at` into the buffer from `into`; the bytes read, or -1.
    std::int64_t ReadAt(std::int64_t at, std::int64_t count, std::int64_t into = 0) {
        const std::int64_t got = files_.ReadAt(file_, at, buffer_.data() + into, count);
        span.readFailed = span.readFailed || got < 0;
        return got;
    }

    // Counts a frame; false once the scan has what it was asked for.
    bool Note(const dv::RecordingStamp& stamp) {
        ++span.frames;
        if (!stamp.Dated()) {
            return true;
        }
        const std::int64_t seconds = stamp.Seconds();
        if (span.datedFrames++ == 0) {
            span.first = span.earliest = span.latest = seconds;
        }
        span.earliest = std::min(span.earliest, seconds);
        span.latest = std::max(span.latest, seconds);
        return !firstOnly_;
    }

    FileServices& files_;
    FileHandle file_;
    bool firstOnly_;
    std::vector<std::uint8_t> buffer_; // one per file, not per frame
};

} // namespace

bool RecordingSpan::Carries(std::int64_t shift) const {
    return !Dated() || (dv::Carried(earliest + shift) && dv::Carried(latest + shift));
}

RecordingSpan ScanRecordingDates(FileServices& files, const std::string& name, bool searched,
                                 bool firstOnly) {
    const FileHandle file = files.OpenReadShared(name);
    if (file == InvalidFile) {
        RecordingSpan span;
        span.readFailed = true;
        return span;
    }
    Scan scan(files, file, firstOnly);
    if (searched) {
        scan.Searched();
    } else {
        scan.Raw();
    }
    files.Close(file);
    return scan.span;
}
