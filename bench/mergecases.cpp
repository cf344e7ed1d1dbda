#include "bench/mergecases.h"

#include "bench/measure.h"
#include "bench/mergememory.h"
#include "bench/references.h"
#include "engine/dvlayout.h"
#include "engine/framepatch.h"
#include "engine/timecode.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double MergeTarget = 1.5;       // against the plain loops
constexpr double AgainstPeerTarget = 0.4; // 2.5 times as fast as the peer, or faster
// Frames between two damaged ones in a pass (a tenth damaged), each pass elsewhere.
constexpr int DamageEvery = 10;
constexpr int BlocksDamaged = 40;

ProgramRun Spawn(const std::vector<std::string>& argv) {
    return SpawnProgram(argv, true);
}

// The flush of one file, as the merge's own output is flushed before it is renamed.
double SyncFile(const std::string& path) {
    return TimeSeconds([&] {
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    });
}

// A pass of the tape: its timecode counting up over the whole tape (the benchmark's input
// repeats a few seconds of pictures), every DamageEvery-th frame (from `shift` on) with video
// blocks marked concealed, the way a deck marks what it could not read.
bool MakePass(const std::string& tape, const std::string& pass, int shift) {
    std::ifstream in(tape, std::ios::binary);
    std::ofstream out(pass, std::ios::binary);
    std::vector<char> frame(static_cast<std::size_t>(dv::FrameSize));
    PatchOptions timecode;
    timecode.rewriteTimecode = true;
    for (std::int64_t i = 0; in.read(frame.data(), dv::FrameSize); ++i) {
        dv::PatchRecognisedFrameBytes(reinterpret_cast<std::uint8_t*>(frame.data()),
                                      FramesToTimecode(static_cast<std::int32_t>(i)), timecode);
        if ((i + shift) % DamageEvery == 0) {
            for (int k = 0; k < BlocksDamaged; ++k) {
                const int place = (k * 37 + shift * 11) % dv::BlocksPerFrame;
                char* block = frame.data() + place * dv::BlockSize;
                if (dv::SequenceLayout[static_cast<std::size_t>(place % dv::BlocksPerSequence)]
                        .sectionType == dv::SctVideo) {
                    block[3] = static_cast<char>(0x70 | (block[3] & 0x0F));
                    std::memset(block + 4, 0x5A, static_cast<std::size_t>(dv::BlockSize - 4));
                }
            }
        }
        out.write(frame.data(), dv::FrameSize);
    }
    return out.good();
}

bool SameBytes(const std::string& a, const std::string& b) {
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    std::vector<char> bx(1 << 20), by(1 << 20);
    while (x && y) {
        x.read(bx.data(), static_cast<std::streamsize>(bx.size()));
        y.read(by.data(), static_cast<std::streamsize>(by.size()));
        if (x.gcount() != y.gcount() ||
            std::memcmp(bx.data(), by.data(), static_cast<std::size_t>(x.gcount())) != 0) {
            return false;
        }
    }
    return !x && !y;
}

} // namespace

namespace {

void MeasureMergeRuns(const BenchSettings& s, const BenchData& full, std::vector<Row>& rows) {
#ifndef REELTUNE_CLI_PATH
    (void)s, (void)full, (void)rows; // built without reeltune-cli
#else
    // Three passes of one tape, each damaged in other frames.
    std::vector<std::string> passes;
    for (int p = 0; p < 3; ++p) {
        passes.push_back(s.folder + "/pass" + std::to_string(p + 1) + ".dv");
        if (!MakePass(full.raw, passes.back(), p * 3 + 1)) {
            std::fprintf(stderr, "could not make the merge's passes\n");
            return;
        }
    }
    const std::string out = s.folder + "/merged.dv";
    const std::string peerOut = s.folder + "/peer-merged.dv";
    const std::string copy = s.folder + "/merge-copy.dv";
    const std::int64_t bytes = FileBytes(full.raw);
    const bool peer = !s.peer.empty() && ::access(s.peer.c_str(), X_OK) == 0;
    for (const int count : {3, 2}) {
        std::vector<std::string> merge = {REELTUNE_CLI_PATH, "merge", "-q", "-o", out};
        std::vector<std::string> peerMerge = {s.peer};
        for (int p = 0; p < count; ++p) {
            merge.push_back(passes[static_cast<std::size_t>(p)]);
            peerMerge.push_back(passes[static_cast<std::size_t>(p)]);
        }
        peerMerge.insert(peerMerge.end(), {"-m", peerOut});
        std::vector<double> merges, loops, peers, loopRatios, peerRatios, floors, floorRatios;
        std::int64_t peakKiB = -1, peerPeakKiB = -1;
        bool same = true;
        for (int i = 0; i <= s.runs; ++i) { // the first run warms the cache and is not counted
            ::unlink(out.c_str());
            const ProgramRun ours = Spawn(merge);
            double reference = 0;
            for (int p = 0; p < count; ++p) {
                reference += ReadLoop(passes[static_cast<std::size_t>(p)]);
            }
            ::unlink(copy.c_str());
            // Any merge writes a tape's worth and waits for the disk: this much of the loops
            // is the floor that no merge can go below on this disk.
            const double flushedCopy = CopyLoop(passes[0], copy) + SyncFile(copy);
            reference += TimeSeconds([] { ::sync(); }); // the merge waits for the disk, too
            reference += flushedCopy;
            ProgramRun theirs;
            if (peer) {
                ::unlink(peerOut.c_str());
                theirs = Spawn(peerMerge);
                if (theirs.seconds >= 0) {
                    theirs.seconds += SyncFile(peerOut);
                    same = same && SameBytes(out, peerOut);
                }
            }
            std::fprintf(stderr, "  merge of %d: %.3f s, loops %.3f s, peer %.3f s%s\n", count,
                         ours.seconds, reference, theirs.seconds, i == 0 ? " (warm-up)" : "");
            if (ours.seconds < 0) {
                std::fprintf(stderr, "reeltune-cli merge failed\n");
                break;
            }
            if (i > 0) {
                merges.push_back(ours.seconds);
                loops.push_back(reference);
                loopRatios.push_back(ours.seconds / reference);
                peakKiB = std::max(peakKiB, ours.peakKiB);
                if (theirs.seconds > 0) {
                    peers.push_back(theirs.seconds);
                    peerRatios.push_back(ours.seconds / theirs.seconds);
                    floors.push_back(flushedCopy);
                    floorRatios.push_back(flushedCopy / theirs.seconds);
                    peerPeakKiB = std::max(peerPeakKiB, theirs.peakKiB);
                }
            }
        }
        if (merges.empty()) {
            break;
        }
        const std::int64_t frames = bytes / dv::FrameSize;
        char name[200];
        if (count == 3) {
            Row row;
            row.bytes = bytes * count;
            row.seconds = Median(merges);
            row.reference = "3 reads + copy loop of one + sync";
            row.ratio = Median(loopRatios);
            row.target = MergeTarget;
            row.peakKiB = peakKiB;
            std::snprintf(name, sizeof name,
                          "merge, three damaged raw DV passes, reeltune-cli merge (%lld frames a "
                          "pass; memory figure 16 MiB + 64 B a frame a pass = %.1f MiB)",
                          static_cast<long long>(frames),
                          16.0 + 64.0 * static_cast<double>(frames * count) / (1 << 20));
            row.name = name;
            rows.push_back(row);
        }
        if (!peers.empty()) {
            Row row;
            row.bytes = bytes * count;
            row.seconds = Median(merges);
            std::snprintf(name, sizeof name, "the peer's merge of the same %d passes + sync (%s)",
                          count, same ? "same bytes" : "other bytes");
            row.reference = name;
            row.ratio = Median(peerRatios);
            row.target = AgainstPeerTarget;
            row.peakKiB = peakKiB;
            std::snprintf(name, sizeof name,
                          "merge, %s damaged raw DV passes, reeltune-cli merge against the peer "
                          "(its peak %.1f MiB)",
                          count == 3 ? "three" : "two", static_cast<double>(peerPeakKiB) / 1024);
            row.name = name;
            rows.push_back(row);
            // The same against the floor: where a flushed copy alone is over the target, the
            // target is out of reach on this disk for any merge.
            row.bytes = bytes;
            row.seconds = Median(floors);
            row.ratio = Median(floorRatios);
            std::snprintf(name, sizeof name,
                          "the floor: a copy loop of one pass, flushed, against the peer's merge "
                          "of %s passes",
                          count == 3 ? "three" : "two");
            row.name = name;
            row.peakKiB = -1;
            rows.push_back(row);
        }
    }
    for (const std::string& path : passes) {
        ::unlink(path.c_str());
    }
    ::unlink(out.c_str());
    ::unlink(peerOut.c_str());
    ::unlink(copy.c_str());
#endif
}

} // namespace

void MeasureMergeCases(const BenchSettings& s, const BenchData& full, std::vector<Row>& rows) {
    MeasureMergeRuns(s, full, rows);
    // After the runs: the room the alignment took stays with this process, and the kernel
    // counts this process's memory at a spawn in the child's peak.
    MeasureMergeMemory(rows);
}
