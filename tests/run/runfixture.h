#pragma once

#include "engine/dvframe.h"
#include "tests/support/dvbuilder.h"
#include "tests/support/paths.h"
#include "tests/support/scriptedwindow.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// `n` synthetic frames, each with its own payload so that a swapped or shifted frame shows.
inline Bytes Frames(int n, std::uint8_t seed = 1) {
    Bytes all;
    for (int i = 0; i < n; ++i) {
        const Bytes frame = testdv::MakeFrame(static_cast<std::uint8_t>(seed + 13 * i));
        all.insert(all.end(), frame.begin(), frame.end());
    }
    return all;
}

inline Bytes Garbage(std::size_t n, std::uint8_t seed = 0x3C) {
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<std::uint8_t>(seed ^ (i * 31 + (i >> 7)));
    }
    return bytes;
}

inline Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t count) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// The expected result of patching the frames at `starts`, the k-th with the timecode of
// `startFrame` + k.
inline Bytes Patched(Bytes bytes, const std::vector<std::size_t>& starts, std::int32_t startFrame,
                     PatchOptions options) {
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::string tc = FramesToTimecode(startFrame + static_cast<std::int32_t>(k));
        dv::PatchFrameBytes(bytes.data() + starts[k], tc, options);
    }
    return bytes;
}

inline std::vector<std::size_t> EveryFrame(int n, std::size_t from = 0) {
    std::vector<std::size_t> starts;
    for (int i = 0; i < n; ++i) {
        starts.push_back(from + static_cast<std::size_t>(i) * testdv::Frame);
    }
    return starts;
}

inline std::string Done(std::int64_t n) {
    return "Завершено. Обработано " + std::to_string(n) + " кадров";
}

// One window and a temporary folder; options for timecode 10:00:00:00 and 16:9.
class RunTest : public testing::Test {
protected:
    static constexpr PatchOptions Both{true, AspectChoice::Wide16x9};
    static constexpr std::int32_t TenHours = 10 * 90000;

    void SetOptions(PatchOptions options, const std::string& startTC = "10:00:00:00") {
        w.tcCorrect = options.rewriteTimecode;
        w.aspect = options.aspect;
        w.startTC = startTC;
    }
    // Writes the input, and in copy and restore modes confirms `output` in the save dialog.
    std::string Input(const std::string& name, const Bytes& bytes) {
        const std::string path = dir.file(name);
        testdv::WriteFile(path, bytes);
        w.fileName = path;
        return path;
    }
    void ConfirmOutput(const std::string& name) { w.saveAnswers.push_back(dir.file(name)); }
    Bytes Read(const std::string& name) { return testdv::ReadFile(dir.file(name)); }
    // The names in the folder that start with `prefix`, sorted: what a run left behind of its
    // output, temporary files included.
    std::vector<std::string> NamesStarting(const std::string& prefix) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(PathOf(dir.path()))) {
            const std::string name = Utf8Of(entry.path().filename());
            if (name.starts_with(prefix)) {
                names.push_back(name);
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir;
    ScriptedWindow w;
};
