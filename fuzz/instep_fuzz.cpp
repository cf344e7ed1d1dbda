// A raw file examined frame by frame, going back in step wherever its frames do: any short
// file of whole frames, cut-off frames, noise, dropout and overwritten bytes. Whatever it holds,
// the walk accounts for every byte once, yields frames in order without overlap, and finds
// every whole frame that was put in whole and left untouched.
//
// Input: pieces of the file, each a kind and its numbers, as runpass_fuzz builds them.

#include "engine/dvframe.h"
#include "engine/framerecognition.h"
#include "fuzz/fuzzbytes.h"
#include "fuzz/memoryfiles.h"
#include "tape/examine/examinefile.h"
#include "tests/support/dvbuilder.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {

constexpr std::size_t MaxFileSize = 8 * dv::FrameSize;

struct Built {
    std::vector<std::uint8_t> bytes;
    std::set<std::int64_t> wholeFrames; // offsets of frames put in whole and not touched since
};

Built BuildFile(FuzzBytes& in) {
    Built file;
    std::vector<std::uint8_t> frame(dv::FrameSize);
    while (!in.empty() && file.bytes.size() < MaxFileSize) {
        const std::uint32_t kind = in.Byte() % 6;
        if (kind == 0 || kind == 2) { // a whole frame, or its first part
            const std::uint32_t fill = in.Byte();
            testdv::WriteFrame(frame.data(), static_cast<std::uint8_t>(fill),
                               static_cast<std::uint8_t>(in.Byte()));
            const std::size_t n = kind == 0 ? frame.size() : in.Number(3) % frame.size();
            if (kind == 0) {
                file.wholeFrames.insert(static_cast<std::int64_t>(file.bytes.size()));
            }
            file.bytes.insert(file.bytes.end(), frame.begin(),
                              frame.begin() + static_cast<std::ptrdiff_t>(n));
        } else if (kind == 1) { // noise, up to a few frames of it
            const std::size_t n = in.Number(2) * 8;
            std::uint32_t noise = in.Byte() | 0x100;
            for (std::size_t i = 0; i < n; ++i) {
                file.bytes.push_back(NextNoise(noise));
            }
        } else if (kind == 3) {
            std::size_t taken = 0;
            const std::uint8_t* bytes = in.Take(in.Byte(), &taken);
            file.bytes.insert(file.bytes.end(), bytes, bytes + taken);
        } else if (kind == 4 &&
                   !file.bytes.empty()) { // a byte overwritten: that frame is not whole
            const std::size_t at = in.Number(3) % file.bytes.size();
            file.bytes[at] = static_cast<std::uint8_t>(in.Byte());
            auto hit = file.wholeFrames.upper_bound(static_cast<std::int64_t>(at));
            if (hit != file.wholeFrames.begin() &&
                *--hit + dv::FrameSize > static_cast<std::int64_t>(at)) {
                file.wholeFrames.erase(hit);
            }
        } else if (kind == 5) { // dropout
            file.bytes.insert(file.bytes.end(), in.Number(2) * 4, 0);
        }
    }
    file.bytes.resize(std::min(file.bytes.size(), MaxFileSize));
    const auto size = static_cast<std::int64_t>(file.bytes.size());
    while (!file.wholeFrames.empty() && *file.wholeFrames.rbegin() + dv::FrameSize > size) {
        file.wholeFrames.erase(std::prev(file.wholeFrames.end()));
    }
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzBytes in(data, size);
    Built built = BuildFile(in);
    const auto fileSize = static_cast<std::int64_t>(built.bytes.size());
    MemoryFiles files;
    files.files["in.dv"] = built.bytes;

    std::int64_t nextFree = 0; // no frame starts before the end of the one before
    std::set<std::int64_t> found;
    const ExamineOutcome o = Examine({"in.dv"}, files, TapeContext{}, [&](const FrameRow& row) {
        Require(row.place.offset >= nextFree, "frames overlap or go back");
        Require(row.place.offset + dv::FrameSize <= fileSize, "a frame past the end");
        Require(row.passesTest == dv::IsFrameStart(built.bytes.data() + row.place.offset),
                "a frame's test result is not its bytes'");
        nextFree = row.place.offset + dv::FrameSize;
        if (row.passesTest) {
            found.insert(row.place.offset);
        }
    });
    Require(files.OpenCount() == 0, "a file left open");
    if (o.result == TapeResult::Failed) {
        Require(o.message == NoDvFound || fileSize == 0 || o.report.system525,
                "failed for another reason than holding no DV");
        return 0;
    }
    Require(o.result == TapeResult::Completed, "not completed");
    const FileReport& r = o.report;
    if (r.system525) {
        return 0;
    }
    Require(r.frames * dv::FrameSize + r.bytesOutside == fileSize, "bytes not accounted for");
    std::int64_t passedBy = 0;
    for (const TapeWarning& w : o.warnings) {
        Require(w.bytes > 0 && w.bytes < dv::FrameSize, "an out-of-step place of no size");
        passedBy += w.bytes;
    }
    Require(passedBy <= r.bytesOutside, "more passed by than lies outside frames");
    Require(o.damage.frames == r.frames, "damage not counted for every frame");
    for (const std::int64_t whole : built.wholeFrames) {
        Require(found.count(whole) == 1, "a whole frame lost");
    }
    return 0;
}
