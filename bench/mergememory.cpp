#include "bench/mergememory.h"

#include "bench/allocationcount.h"
#include "bench/measure.h"
#include "tape/merge/alignment.h"

#include <cstdio>
#include <span>

namespace {

constexpr double BytesAFrameTarget = 64; // index + alignment + plan, per frame of each pass
constexpr std::int32_t HourOfFrames = 90'000;
constexpr std::int64_t Recorded = 1'600'000'000;
constexpr int DamageEvery = 10; // a tenth of each pass's frames damaged, each pass elsewhere

// The record a pass keeps of tape place `place`: its picture keys (all sequences whole but
// one in a damaged frame), its sound, a running timecode and recording time.
tape::FrameRecord Record(std::int32_t place, int pass) {
    tape::FrameRecord r;
    r.timecode = r.tapeCount = place;
    r.SetRecorded(Recorded + place / 25);
    for (int s = 0; s < tape::KeySequences; ++s) {
        r.keys[static_cast<std::size_t>(s)] = static_cast<std::uint16_t>(
            (static_cast<std::uint32_t>(place) * 7919u + static_cast<std::uint32_t>(s) * 104729u) *
                2654435761u >>
            16);
    }
    r.soundKey = static_cast<std::uint16_t>(static_cast<std::uint32_t>(place) * 40503u);
    r.keyMask = tape::PictureKeys | tape::SoundKeyBit;
    if ((place + pass * 3) % DamageEvery == 0) {
        r.keyMask = static_cast<std::uint16_t>(r.keyMask & ~(1u << (place % tape::KeySequences)));
        r.Place(0, 40);
    }
    r.Place(std::int64_t{place} * 144000, r.Damaged());
    return r;
}

// Pass 1 holds the whole hour; pass 2 loses 1000 frames in the middle; pass 3 starts 1000
// frames late and holds one frame twice: each sized as the index sizes it, from its frames.
std::vector<tape::FrameRecord> MakePass(int pass) {
    std::vector<tape::FrameRecord> records;
    records.reserve(HourOfFrames + 1);
    for (std::int32_t place = 0; place < HourOfFrames; ++place) {
        if ((pass == 1 && place >= 40'000 && place < 41'000) || (pass == 2 && place < 1000)) {
            continue;
        }
        records.push_back(Record(place, pass));
        if (pass == 2 && place == 50'000) {
            records.push_back(records.back());
        }
    }
    return records;
}

Row Measure(int passes) {
    const std::int64_t before = HeapLiveBytes();
    ResetHeapPeak();
    std::int64_t frames = 0;
    std::int64_t places = 0;
    double seconds = 0;
    {
        std::vector<std::vector<tape::FrameRecord>> index;
        std::vector<std::span<const tape::FrameRecord>> views;
        for (int p = 0; p < passes; ++p) {
            index.push_back(MakePass(p));
            frames += static_cast<std::int64_t>(index.back().size());
        }
        for (const auto& pass : index) {
            views.emplace_back(pass);
        }
        seconds = TimeSeconds([&] { places = tape::AlignPasses(views).places; });
    }
    const double perFrame =
        static_cast<double>(HeapPeakBytes() - before) / static_cast<double>(frames);
    std::fprintf(stderr,
                 "  merge memory, %d passes: %lld frames, %lld places, peak %.1f bytes a frame, "
                 "alignment %.2f s\n",
                 passes, static_cast<long long>(frames), static_cast<long long>(places), perFrame,
                 seconds);
    Row row;
    char name[160];
    std::snprintf(name, sizeof name,
                  "merge memory, %d one-hour passes of records (%lld frames): index + alignment "
                  "+ plan at the peak",
                  passes, static_cast<long long>(frames));
    row.name = name;
    row.reference = "bytes a frame";
    row.ratio = perFrame;
    row.target = BytesAFrameTarget;
    row.seconds = seconds;
    row.bytes = frames * 144000;
    return row;
}

} // namespace

void MeasureMergeMemory(std::vector<Row>& rows) {
    for (const int passes : {3, 2}) {
        rows.push_back(Measure(passes));
    }
}
