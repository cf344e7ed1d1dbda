// The program stopped from outside while it copies or waits: a kill leaves only the temporary
// file, never a file under the output's name; SIGTERM, SIGINT and SIGHUP end it as a closed
// window does, after cleaning up. Each runs the real program, or the window as the program
// makes it with a copy started, in a child process on the offscreen platform.
#include "tests/support/dvbuilder.h"
#include "tests/support/paths.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr int Frames = 400;    // at a few ms a step, a copy of a second or more
constexpr int FramesSeen = 20; // written before the run is stopped
constexpr auto Patience = 30s; // for a child to get somewhere or end
constexpr std::int64_t FrameBytes = testdv::Frame;

class Child {
public:
    explicit Child(std::vector<std::string> argv) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::vector<char*> args;
        for (std::string& arg : argv) {
            args.push_back(arg.data());
        }
        args.push_back(nullptr);
        if (::posix_spawn(&pid_, args[0], nullptr, nullptr, args.data(), environ) != 0) {
            pid_ = -1;
        }
    }
    ~Child() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }
    bool started() const { return pid_ > 0; }
    void Signal(int signal) const { ::kill(pid_, signal); }

    // Whether the child catches `signal` by now (/proc's SigCgt), so a request is not lost.
    bool Catches(int signal) const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("SigCgt:")) {
                const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
                return (mask >> (signal - 1) & 1) != 0;
            }
        }
        return false;
    }

    // The wait status once it has ended, or -1 if it is still running after Patience.
    int Wait() {
        const auto until = std::chrono::steady_clock::now() + Patience;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return status;
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
};

template <typename Condition> bool WaitFor(Condition condition) {
    const auto until = std::chrono::steady_clock::now() + Patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

std::int64_t SizeOf(const std::string& name) {
    struct stat info {};
    return ::stat(name.c_str(), &info) == 0 ? info.st_size : -1;
}

class StopSignalTest : public testing::Test {
protected:
    void SetUp() override {
        std::vector<std::uint8_t> all;
        for (int i = 0; i < Frames; ++i) {
            const auto frame = testdv::MakeFrame(static_cast<std::uint8_t>(i));
            all.insert(all.end(), frame.begin(), frame.end());
        }
        testdv::WriteFile(input, all);
    }
    // Starts a copy of the input to `output` and waits until it is well under way.
    bool StartCopy(Child& child) {
        return child.started() && WaitFor([&] {
                   return SizeOf(part) >= FramesSeen * FrameBytes || SizeOf(output) >= 0;
               }) &&
               SizeOf(output) < 0;
    }

    TempDir dir;
    const std::string input = dir.file("tape.dv");
    const std::string output = dir.file("tape_out.dv");
    const std::string part = output + ".part";
};

TEST_F(StopSignalTest, AKillDuringACopyLeavesOnlyTheTemporaryFile) {
    Child child({REELTUNE_RUN_DRIVER, input, output});
    ASSERT_TRUE(StartCopy(child)) << "the copy did not get under way, or ended too soon";
    child.Signal(SIGKILL);
    const int status = child.Wait();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(Exists(output));
    EXPECT_GE(SizeOf(part), FramesSeen * FrameBytes);
    EXPECT_LT(SizeOf(part), Frames * FrameBytes);
}

TEST_F(StopSignalTest, TerminatedDuringACopyItCleansUpAndEnds) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        Child child({REELTUNE_RUN_DRIVER, input, output});
        ASSERT_TRUE(StartCopy(child)) << "the copy did not get under way, or ended too soon";
        child.Signal(signal);
        const int status = child.Wait();
        ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal, or still running";
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_FALSE(Exists(output));
        EXPECT_FALSE(Exists(part));
    }
}

TEST_F(StopSignalTest, TerminatedWhileIdleItEndsAtOnce) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        Child child({REELTUNE_PROGRAM});
        ASSERT_TRUE(child.started());
        ASSERT_TRUE(WaitFor([&] { return child.Catches(signal); }));
        child.Signal(signal);
        const int status = child.Wait();
        ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal, or still running";
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

} // namespace
