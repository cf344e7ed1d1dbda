#pragma once

#include "tests/cli/clirunner.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

inline constexpr int ClipFrames = 25;
inline constexpr std::int64_t FrameBytes = 144000;

// One second of PAL DV, "dv" raw or "avi": made by ffmpeg's encoder where the tests have it
// (Linux), else frames of the test builder, in AVI behind a header the frame search must skip.
const Bytes& Clip(const std::string& container);

// A folder of its own for each test, and the program run in it.
class CliTest : public ::testing::Test {
protected:
    TempDir dir;

    std::string Path(const std::string& name) const { return dir.file(name); }
    void Write(const std::string& name, const Bytes& bytes) const;
    Bytes Read(const std::string& name) const;
    bool Exists(const std::string& name) const;
    // The names in the folder, sorted.
    std::vector<std::string> Listing() const;
    CliRun Cli(const std::vector<std::string>& args) const { return RunCli(args, dir.path()); }
};
