#include "tests/run/smallruns.h"

namespace {

using StopAtStepTest = SmallRunTest;

// A cancel click or a close attempt during each step of each small run: the step is finished,
// then copy and restore leave nothing and in place keeps exactly the steps done.
TEST_F(StopAtStepTest, CancelOrCloseDuringEveryStep) {
    for (const SmallRun& run : EverySmallRun) {
        for (bool close : {false, true}) {
            const int steps = Prepare(run).Steps();
            for (int stop = 1; stop <= steps; ++stop) {
                SCOPED_TRACE(Describe(run) + (close ? ", close" : ", cancel") + " at step " +
                             std::to_string(stop));
                const testdv::RunModel model = Prepare(run);
                w.onProcessMessages = [&](int step) {
                    if (step == stop && close) {
                        w.tag = rsCloseRequested;
                    } else if (step == stop) {
                        w.ClickStart();
                    }
                };
                w.ClickStart();
                EXPECT_EQ(w.processMessagesCount, stop);
                EXPECT_EQ(w.labels.size(), static_cast<std::size_t>(stop) + 1); // steps, outcome
                EXPECT_EQ(w.label(), "Операция отменена");
                EXPECT_TRUE(w.errors.empty());
                EXPECT_EQ(w.terminated, close);
                EXPECT_TRUE(w.AllIdle());
                if (InPlace()) {
                    EXPECT_EQ(Result(), model.After(stop));
                } else {
                    EXPECT_TRUE(NamesStarting("out").empty()); // nor a temporary file
                    EXPECT_EQ(testdv::ReadFile(input), original);
                }
            }
        }
    }
}

} // namespace
