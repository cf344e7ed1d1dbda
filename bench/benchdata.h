#pragma once

#include <cstdint>
#include <string>

// The benchmark's inputs, made in `folder`, each about `bytes` long.
struct BenchData {
    std::string raw;     // ffmpeg's dvvideo frames, repeated
    std::string avi;     // the same frames remuxed into AVI by ffmpeg
    std::string random;  // no frame at all: noise
    std::string zeros;   // no frame at all: dropout
    std::string damaged; // frames with garbage of random lengths between, some cut short
};

// Four seconds of PAL DV from ffmpeg's test source, the seed of every DV input.
bool MakeSeed(const std::string& folder, std::string& seed);

bool MakeData(const std::string& folder, const std::string& tag, const std::string& seed,
              std::int64_t bytes, BenchData& data);
