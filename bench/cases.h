#pragma once

#include "bench/benchdata.h"
#include "engine/framepatch.h"

#include <cstdint>
#include <string>
#include <vector>

// One line of the table.
struct Row {
    std::string name;
    double seconds = 0;     // median
    std::int64_t bytes = 0; // of the input
    std::string reference;  // what the ratio is taken against
    double ratio = 0;       // seconds / the reference's seconds
    double target = 0;      // the ratio it must not exceed; 0 for a reference line
    std::int64_t peakKiB = -1;
    std::int64_t allocations = -1;      // per run, full-size input
    std::int64_t allocationsSmall = -1; // per run, the tenth-size input
    std::string outcome;                // the run's last label
};

struct BenchSettings {
    int runs = 5;
    std::string folder;
    bool xvfb = true;
    std::string windowProgram; // empty: no window case
    std::string examineOnly;   // non-empty: only the info and verify rows, whose name holds it
    bool mergeOnly = false;    // only the merge rows
    bool fixOnly = false;      // only the runs' rows (copy, in place, restore), no tools
    std::string peer; // --peer: the peer's analysis program, timed beside info; empty: none
};

// Where a run and its reference both write, each deleting the other's file first. A file made
// again where one was just deleted is given the pages that one gave back, and on a virtual
// machine some pages are slower to write than others: with a file each, a copy loop held
// against itself read 1.04 to 1.06, or 0.94 when the other file was written first.
std::string PairedOutput(const BenchSettings& s);

// The headless runs against their references, then the window's copy; rows in table order.
std::vector<Row> RunAllCases(const BenchSettings& settings, const BenchData& full,
                             const BenchData& small);
