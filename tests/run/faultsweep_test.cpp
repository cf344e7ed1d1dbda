#include "tests/run/smallruns.h"
#include "tests/support/faultyfiles.h"

namespace {

using FaultSweepTest = SmallRunTest;
using Fault = FaultyFiles::Fault;
using testdv::RunModel;

// Where step `steps` of the run may have stopped half-way: each byte is as it was after the
// steps before it or as it would be after that step too.
bool BetweenSteps(const Bytes& got, const RunModel& model, int steps) {
    const Bytes before = model.After(steps);
    const Bytes after = model.After(std::min(steps + 1, model.Steps()));
    if (got.size() != before.size() || got.size() != after.size()) {
        return false;
    }
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i] != before[i] && got[i] != after[i]) {
            return false;
        }
    }
    return true;
}

std::vector<std::size_t> FramesReached(const RunModel& model, int steps) {
    std::vector<std::size_t> starts;
    for (int k = 0; k < std::min(steps + 1, model.Steps()); ++k) {
        if (model.FrameOfStep(k) >= 0) {
            starts.push_back(static_cast<std::size_t>(model.FrameOfStep(k)));
        }
    }
    return starts;
}

// Every read, write, seek, flush and rename of each small run fails in turn, then the run goes
// through.
TEST_F(FaultSweepTest, EveryCallFailingInTurnInEveryMode) {
    for (const SmallRun& run : EverySmallRun) {
        for (Fault fault : {Fault::Read, Fault::Write, Fault::ShortWrite, Fault::Seek, Fault::Flush,
                            Fault::Rename}) {
            for (int n = 1;; ++n) {
                SCOPED_TRACE(Describe(run) + ", fault " + std::to_string(static_cast<int>(fault)) +
                             " at call " + std::to_string(n));
                ASSERT_LT(n, 50) << "the fault never stops firing";
                const RunModel model = Prepare(run);
                FaultyFiles files(fault, n);
                w.ClickStart(files);
                EXPECT_TRUE(w.AllIdle());
                if (!files.Fired()) { // past the last call: the run is whole
                    EXPECT_TRUE(w.errors.empty());
                    EXPECT_EQ(w.label(), Done(model.FramesAfter(model.Steps())));
                    EXPECT_EQ(Result(), model.Result());
                    break;
                }
                const int steps = w.processMessagesCount; // steps completed before the fault
                if (fault == Fault::Read) {
                    // A read is the start of a step: what the steps before it wrote is kept.
                    EXPECT_EQ(steps, n - 1);
                    EXPECT_EQ(w.errors, (std::vector<std::string>{"Ошибка чтения входного файла"}));
                    EXPECT_EQ(w.label(), "Операция прервана. Обработано " +
                                             std::to_string(model.FramesAfter(steps)) + " кадров");
                    EXPECT_EQ(Result(), model.After(steps));
                } else {
                    EXPECT_EQ(w.errors, (std::vector<std::string>{
                                            InPlace() ? "Не удалось записать входной файл"
                                                      : "Не удалось записать выходной файл"}));
                    EXPECT_EQ(w.label(), "Операция прервана");
                    if (InPlace()) {
                        const Bytes got = Result();
                        EXPECT_TRUE(testdv::DiffersOnlyInPatchAreas(original, got,
                                                                    FramesReached(model, steps)));
                        EXPECT_TRUE(BetweenSteps(got, model, steps));
                    } else {
                        EXPECT_TRUE(NamesStarting("out").empty());
                    }
                }
                if (!InPlace()) {
                    EXPECT_EQ(testdv::ReadFile(input), original);
                }
            }
        }
    }
}

} // namespace
