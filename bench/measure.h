#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

// Wall-clock seconds of one call.
double TimeSeconds(const std::function<void()>& work);

double Median(std::vector<double> values);

// Peak resident memory of this process since the last reset, in KiB (Linux: VmHWM).
void ResetPeakResident();
std::int64_t PeakResidentKiB();
