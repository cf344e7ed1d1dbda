#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the run is held against, over the same file: plain loops of 144000-byte blocks, a
// plain read, and the tools a user would otherwise reach for. Each returns seconds.
double CopyLoop(const std::string& input, const std::string& output);
double InPlaceLoop(const std::string& path);
double ReadLoop(const std::string& path);

// Runs a program to its end (its output discarded); seconds, or -1 if it failed.
double RunProgram(const std::vector<std::string>& argv);

// One run of a program to its end, its output and messages discarded.
struct ProgramRun {
    double seconds = -1;          // wall clock; -1 if it failed
    double processorSeconds = -1; // user + system
    std::int64_t peakKiB = -1;    // its own peak resident size
};
// The kernel counts in a child's peak the memory of this process at the spawn, before the
// child's exec: `resetOwnPeak` resets this process's peak first, so that the figure is an
// upper bound of the child's own.
ProgramRun SpawnProgram(const std::vector<std::string>& argv, bool resetOwnPeak);

std::int64_t FileBytes(const std::string& path);
// The machine's load averages, for reading wall-clock ratios taken on a shared machine.
std::string LoadAverage();
