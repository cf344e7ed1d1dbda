#include "run/recordingscan.h"

#include "engine/dvframe.h"
#include "engine/dvlayout.h"
#include "engine/framesearch.h"
#include "engine/recordingdate.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

using dv::BlockSize;

namespace {

// A frame's first sequence up to its last VAUX block: where a camera's dates are first found.
constexpr std::int64_t FirstSequencePacks = (dv::LastVauxBlock + 1) * BlockSize;

class Scan {
public:
    // A raw file is read a frame at a time, a searched one a window at a time.
    Scan(FileServices& files, FileHandle file, bool firstOnly, bool searched)
        : files_(files), file_(file), firstOnly_(firstOnly),
          buffer_(static_cast<std::size_t>(searched ? dv::WindowSize : dv::FrameSize)) {}

    // The frames from `from` on, up to `to` (bytes; -1: to the end of the file).
    void Raw(std::int64_t from = 0, std::int64_t to = -1) {
        for (std::int64_t at = from; to < 0 || at < to; at += dv::FrameSize) {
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

// A raw file's frames lie at fixed places, so that its scan, one small read a frame, can be
// shared out in stretches of frames; an in-place fix waits for it before it writes anything.
constexpr std::int64_t FramesPerStretchAtLeast = 512; // a thread pays off past this
constexpr unsigned MostStretches = 4;

unsigned StretchesFor(std::int64_t frames) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto wanted = static_cast<unsigned>(
        std::min<std::int64_t>(MostStretches, frames / FramesPerStretchAtLeast));
    return std::max(1u, std::min(cores, wanted));
}

RecordingSpan Unread() {
    RecordingSpan span;
    span.readFailed = true;
    return span;
}

// A raw file's whole frames, by its size; -1 if it cannot be opened.
std::int64_t WholeFramesOf(FileServices& files, const std::string& name) {
    const FileHandle file = files.OpenReadShared(name);
    if (file == InvalidFile) {
        return -1;
    }
    const std::int64_t size = files.Seek(file, 0, SeekOrigin::End);
    files.Close(file);
    return std::max<std::int64_t>(0, size) / dv::FrameSize;
}

// The spans of consecutive stretches of a file as the span of the whole.
void Join(RecordingSpan& whole, const RecordingSpan& next) {
    whole.readFailed = whole.readFailed || next.readFailed;
    whole.frames += next.frames;
    if (next.Dated()) {
        if (!whole.Dated()) {
            whole.first = next.first;
            whole.earliest = next.earliest;
            whole.latest = next.latest;
        }
        whole.earliest = std::min(whole.earliest, next.earliest);
        whole.latest = std::max(whole.latest, next.latest);
    }
    whole.datedFrames += next.datedFrames;
}

// A raw file scanned in `stretches` stretches side by side, each through its own handle,
// opened here so that the threads only read.
RecordingSpan ScanRawInStretches(FileServices& files, const std::string& name, std::int64_t frames,
                                 unsigned stretches) {
    std::vector<FileHandle> handles;
    std::vector<std::unique_ptr<Scan>> scans;
    handles.reserve(stretches);
    scans.reserve(stretches);
    RecordingSpan whole;
    for (unsigned i = 0; i < stretches; ++i) {
        const FileHandle file = files.OpenReadShared(name);
        if (file == InvalidFile) {
            whole.readFailed = true;
            break;
        }
        handles.push_back(file);
        scans.push_back(std::make_unique<Scan>(files, file, false, false));
    }
    if (!whole.readFailed) {
        std::vector<std::thread> threads;
        threads.reserve(stretches);
        for (unsigned i = 0; i < stretches; ++i) {
            const std::int64_t from = frames * i / stretches * dv::FrameSize;
            // The last stretch runs to the end, a partial tail included, as a lone scan does.
            const std::int64_t to =
                i + 1 == stretches ? -1 : frames * (i + 1) / stretches * dv::FrameSize;
            try {
                threads.emplace_back([&scan = *scans[i], from, to] { scan.Raw(from, to); });
            } catch (const std::system_error&) {
                scans[i]->Raw(from, to); // no thread to be had: the stretch read here instead
            }
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        for (const auto& scan : scans) {
            Join(whole, scan->span);
        }
    }
    for (const FileHandle file : handles) {
        files.Close(file);
    }
    return whole;
}

} // namespace

bool RecordingSpan::Carries(std::int64_t shift) const {
    return !Dated() || (dv::Carried(earliest + shift) && dv::Carried(latest + shift));
}

RecordingSpan ScanRawRecordingDates(FileServices& files, const std::string& name,
                                    unsigned stretches) {
    const std::int64_t frames = WholeFramesOf(files, name);
    return frames < 0 ? Unread() : ScanRawInStretches(files, name, frames, std::max(1u, stretches));
}

RecordingSpan ScanRecordingDates(FileServices& files, const std::string& name, bool searched,
                                 bool firstOnly) {
    if (!searched && !firstOnly) {
        const std::int64_t frames = WholeFramesOf(files, name);
        const unsigned stretches = frames > 0 ? StretchesFor(frames) : 1;
        if (stretches > 1) {
            return ScanRawInStretches(files, name, frames, stretches);
        }
    }
    const FileHandle file = files.OpenReadShared(name);
    if (file == InvalidFile) {
        return Unread();
    }
    Scan scan(files, file, firstOnly, searched);
    if (searched) {
        scan.Searched();
    } else {
        scan.Raw();
    }
    files.Close(file);
    return scan.span;
}
