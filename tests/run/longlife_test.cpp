#include "tests/run/runfixture.h"
#include "tests/support/runmodel.h"

#include <dirent.h>
#include <fstream>

namespace {

using testdv::RunMode;

constexpr int Runs = 200;
constexpr long ResidentSlackKiB = 2048; // allocator noise, not a leak per run

// AddressSanitizer holds freed memory back on purpose, so resident memory grows there; its
// leak checker takes the place of this measure.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool MemoryHeldBack = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool MemoryHeldBack = true;
#else
constexpr bool MemoryHeldBack = false;
#endif
#else
constexpr bool MemoryHeldBack = false;
#endif

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

int OpenFileDescriptors() {
    DIR* fds = ::opendir("/proc/self/fd");
    int n = 0;
    while (::readdir(fds) != nullptr) {
        ++n;
    }
    ::closedir(fds);
    return n;
}

using LongLifeTest = RunTest;

// One program instance doing run after run, as a user working through a stack of captures:
// every result exact, no memory or file left behind. Files without a frame come right after
// DV runs, so that frames left in the shared buffer would show in their copies.
TEST_F(LongLifeTest, TwoHundredRunsBackToBack) {
    struct Job {
        const char* name;
        Bytes bytes;
        RunMode mode;
        bool cancelAtStep2;
    };
    const Job jobs[] = {
        {"a.dv", Frames(2), RunMode::Restore, false},
        {"b.avi", Garbage(100000, 0x21), RunMode::Copy, false}, // shorter than a frame
        {"c.dv", Concat({Frames(3, 7), Garbage(999)}), RunMode::Copy, false},
        {"d.dv", Garbage(100000, 0x42), RunMode::Copy, false}, // no whole frame to patch
        {"e.avi", Concat({Garbage(3000), Frames(2, 90), Garbage(150000)}), RunMode::InPlace, false},
        {"f.avi", Garbage(150001, 0x63), RunMode::Restore, false},
        {"g.avi", Concat({Frames(3, 50), Garbage(10)}), RunMode::Copy, true},
        {"h.dv", Frames(2, 80), RunMode::InPlace, false},
    };
    const std::int32_t startFrame = 99 * 90000; // runs past 100 hours now and then

    auto runJob = [&](int i) {
        const Job& job = jobs[i % std::size(jobs)];
        SCOPED_TRACE(std::string("run ") + std::to_string(i) + ", " + job.name);
        w = ScriptedWindow();
        Input(job.name, job.bytes);
        const std::int32_t start = startFrame + 89997 + i % 5;
        w.startTC = FramesToTimecode(start);
        w.tcCorrect = i % 3 != 0;
        w.aspect = static_cast<AspectChoice>(i % 3);
        w.restore = job.mode == RunMode::Restore;
        w.inplace = job.mode == RunMode::InPlace;
        if (!w.inplace) {
            ConfirmOutput("out");
        }
        if (job.cancelAtStep2) {
            w.onProcessMessages = [&](int step) {
                if (step == 2) {
                    w.ClickStart();
                }
            };
        }
        w.ClickStart();
        const bool scan = std::string(job.name).ends_with(".avi") || w.restore;
        const testdv::RunModel model(job.bytes, scan, job.mode, start, {w.tcCorrect, w.aspect});
        EXPECT_TRUE(w.AllIdle());
        EXPECT_EQ(w.errors.size(), static_cast<std::size_t>(model.BadFrames()));
        if (job.cancelAtStep2) {
            EXPECT_EQ(w.label(), "Операция отменена");
            EXPECT_FALSE(Exists(dir.file("out")));
            return;
        }
        EXPECT_EQ(w.label(), Done(model.FramesAfter(model.Steps())));
        EXPECT_EQ(Read(w.inplace ? job.name : "out"), model.Result());
    };

    for (int i = 0; i < static_cast<int>(std::size(jobs)); ++i) {
        runJob(i); // warm up: buffers and the allocator's pools reach their working size
    }
    const long residentBefore = ResidentKiB();
    const int fdsBefore = OpenFileDescriptors();
    for (int i = 0; i < Runs; ++i) {
        runJob(i);
        if (HasFailure()) {
            break; // one wrong run says it all
        }
    }
    EXPECT_EQ(OpenFileDescriptors(), fdsBefore);
    if (!MemoryHeldBack) {
        EXPECT_LE(ResidentKiB() - residentBefore, ResidentSlackKiB);
    }
}

} // namespace
