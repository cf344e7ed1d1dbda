/*
 * Builds the benchmark's inputs from one seed file of DV frames: a raw stream repeating the seed's
 * frames, an AVI remux of it, noise, zeros, and a damaged stream of seed frames between runs of
 * garbage. MakeSeed comes first. MakeData then reads the seed and writes each file in turn,
 * stopping at the first that fails. Random content comes from generators with fixed seeds, so the
 * same sizes give the same bytes each time.
 */
#include "bench/benchdata.h"

#include "bench/references.h"
#include "engine/dvlayout.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<char>;
// Buffer size for WriteMade: a 10 MiB file is written as chunks of 4, 4 and 2 MiB.
constexpr std::int64_t Chunk = 4 << 20;
constexpr std::int64_t MaxGarbage = 200000; // up to more than a window between two frames
constexpr int CutEvery = 7;                 // every seventh frame of the damaged stream is cut

Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Writes `bytes` bytes made by `fill` (called for each chunk with its size).
template <class Fill> bool WriteMade(const std::string& path, std::int64_t bytes, Fill fill) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    Bytes chunk(Chunk);
    for (std::int64_t done = 0; done < bytes && out;) {
        const std::int64_t n = std::min(Chunk, bytes - done);
        fill(chunk.data(), n);
        out.write(chunk.data(), n);
        done += n;
    }
    // False also when the file could not be opened, since the loop never starts on a failed
    // stream.
    return static_cast<bool>(out);
}

void Noise(std::mt19937_64& rng, char* out, std::int64_t n) {
    // Each generator word gives eight bytes, low byte first. For n = 10, two words are drawn and
    // only two bytes of the second are used.
    for (std::int64_t i = 0; i < n; i += 8) {
        const std::uint64_t word = rng();
        for (std::int64_t j = 0; j < 8 && i + j < n; ++j) {
            out[i + j] = static_cast<char>(word >> (8 * j));
        }
    }
}

bool MakeRaw(const std::string& path, const Bytes& seed, std::int64_t bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Rounds up to whole frames, so the file can pass `bytes` by less than a frame: FrameSize * 2
    // + 1 gives three frames.
    const std::int64_t frames = (bytes + dv::FrameSize - 1) / dv::FrameSize;
    // Any partial frame at the seed's end is not used. MakeData checks first that the seed holds
    // at least one frame, so the modulo below never divides by zero.
    const std::int64_t seedFrames = static_cast<std::int64_t>(seed.size()) / dv::FrameSize;
    for (std::int64_t i = 0; i < frames && out; ++i) {
        out.write(seed.data() + (i % seedFrames) * dv::FrameSize, dv::FrameSize);
    }
    return static_cast<bool>(out);
}

bool MakeDamaged(const std::string& path, const Bytes& seed, std::int64_t bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::mt19937_64 rng(42);
    Bytes garbage(MaxGarbage);
    const std::int64_t seedFrames = static_cast<std::int64_t>(seed.size()) / dv::FrameSize;
    std::int64_t written = 0;
    // Stops once written reaches bytes, so the last gap and frame may run past it.
    for (std::int64_t i = 0; written < bytes && out; ++i) {
        // The calls on rng come in a fixed order (gap, fill choice, noise if chosen, cut length),
        // which with the fixed seed keeps the file the same from run to run.
        const auto gap = static_cast<std::int64_t>(rng() % MaxGarbage);
        if (rng() % 2) {
            Noise(rng, garbage.data(), gap);
        } else {
            std::fill_n(garbage.begin(), gap, 0); // dropout
        }
        out.write(garbage.data(), gap);
        // Frame 0 and every seventh frame after it keeps fewer than FrameSize bytes, possibly
        // none.
        const std::int64_t length =
            i % CutEvery == 0 ? static_cast<std::int64_t>(rng() % dv::FrameSize) : dv::FrameSize;
        out.write(seed.data() + (i % seedFrames) * dv::FrameSize, length);
        written += gap + length;
    }
    return static_cast<bool>(out);
}

} // namespace

bool MakeSeed(const std::string& folder, std::string& seed) {
    seed = folder + "/seed.dv";
    return RunProgram({"ffmpeg",
                       "-nostdin",
                       "-y",
                       "-v",
                       "error",
                       "-f",
                       "lavfi",
                       "-i",
                       "testsrc=size=720x576:rate=25",
                       "-f",
                       "lavfi",
                       "-i",
                       "sine=sample_rate=48000",
                       "-t",
                       "4",
                       "-c:v",
                       "dvvideo",
                       "-pix_fmt",
                       "yuv420p",
                       "-c:a",
                       "pcm_s16le",
                       "-ac",
                       "2",
                       "-f",
                       "dv",
                       seed}) >= 0;
}

bool MakeData(const std::string& folder, const std::string& tag, const std::string& seed,
              std::int64_t bytes, BenchData& data) {
    const std::string base = folder + "/" + tag;
    // The paths are set before any check, so the caller has the names even when false is returned.
    data = {base + ".dv", base + ".avi", base + "_random.bin", base + "_zeros.bin",
            base + "_damaged.bin"};
    const Bytes seedBytes = ReadAll(seed);
    if (static_cast<std::int64_t>(seedBytes.size()) < dv::FrameSize) {
        return false;
    }
    // Captured by reference below, so the random file is one continuous stream across its chunks
    // rather than restarting for each one.
    std::mt19937_64 rng(7);
    // The AVI is remuxed from the raw file, so the raw file must be written first. && stops at the
    // first step that fails, and a negative result from RunProgram counts as failure.
    return MakeRaw(data.raw, seedBytes, bytes) &&
           RunProgram({"ffmpeg", "-nostdin", "-y", "-v", "error", "-i", data.raw, "-c", "copy",
                       data.avi}) >= 0 &&
           WriteMade(data.random, bytes, [&](char* p, std::int64_t n) { Noise(rng, p, n); }) &&
           WriteMade(data.zeros, bytes, [](char* p, std::int64_t n) { std::fill_n(p, n, 0); }) &&
           MakeDamaged(data.damaged, seedBytes, bytes);
}
