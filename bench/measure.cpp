/*
 * Timing and memory helpers for the benchmark: wall-clock time of one call on the steady clock,
 * the median of run times, and this process's peak resident size, reset and read through Linux's
 * /proc files.
 */
#include "bench/measure.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

double TimeSeconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    // An odd count takes the middle value and an even count the mean of the two middle ones, so
    // {1, 3, 4, 9} gives 3.5.
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

void ResetPeakResident() {
    // "5" resets the high-water mark to the current resident size.
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

std::int64_t PeakResidentKiB() {
    // Stays -1 when the file cannot be opened or has no VmHWM line.
    std::int64_t kib = -1;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) {
            long long value = 0;
            if (std::sscanf(line, "VmHWM: %lld kB", &value) == 1) {
                kib = value;
            }
        }
        std::fclose(f);
    }
    return kib;
}
