#pragma once

#include <string>
#include <vector>

// What the run is held against, over the same file: plain loops of 144000-byte blocks, a
// plain read, and the tools a user would otherwise reach for. Each returns seconds.
double CopyLoop(const std::string& input, const std::string& output);
double InPlaceLoop(const std::string& path);
double ReadLoop(const std::string& path);

// Runs a program to its end (its output discarded); seconds, or -1 if it failed.
double RunProgram(const std::vector<std::string>& argv);
