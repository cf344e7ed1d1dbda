#pragma once

#include "tests/run/runfixture.h"
#include "tests/support/runmodel.h"

#include <initializer_list>
#include <string>

// Small runs, a few steps each, for the tests that stop a run at every step or fail it at every
// call: raw DV frame by frame, and a file with frames amid other bytes, in each of the modes.
struct SmallRun {
    const char* name; // .dv goes frame by frame outside restore mode; .avi is scanned
    testdv::RunMode mode;
};

inline constexpr SmallRun EverySmallRun[] = {
    {"clip.dv", testdv::RunMode::Copy},     {"clip.dv", testdv::RunMode::Restore},
    {"clip.dv", testdv::RunMode::InPlace},  {"clip.avi", testdv::RunMode::Copy},
    {"clip.avi", testdv::RunMode::Restore}, {"clip.avi", testdv::RunMode::InPlace},
};

inline std::string Describe(const SmallRun& run) {
    const char* modes[] = {"copy", "restore", "in place"};
    return std::string(run.name) + " " + modes[static_cast<int>(run.mode)];
}

class SmallRunTest : public RunTest {
protected:
    // A fresh window and input for `run`, output confirmed as "out"; the model of its result.
    testdv::RunModel Prepare(const SmallRun& run) {
        w = ScriptedWindow();
        const bool raw = std::string(run.name).ends_with(".dv");
        original = raw ? Frames(3) : Concat({Garbage(5000), Frames(3, 40), Garbage(777)});
        input = Input(run.name, original);
        SetOptions(Both);
        w.restore = run.mode == testdv::RunMode::Restore;
        w.inplace = run.mode == testdv::RunMode::InPlace;
        if (!w.inplace) {
            ConfirmOutput("out");
        }
        const bool scan = !raw || w.restore;
        return testdv::RunModel(original, scan, run.mode, TenHours, Both);
    }
    bool InPlace() const { return w.inplace; }
    // The bytes the run left: its output, or in place its input.
    Bytes Result() { return testdv::ReadFile(InPlace() ? input : dir.file("out")); }

    Bytes original;
    std::string input;
};
