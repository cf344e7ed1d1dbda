#include "tests/run/smallruns.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using SizeLimitTest = SmallRunTest;

// What a run in a child process reported, the child being held to a file size limit so that
// the kernel itself cuts a write short, as a full disk or a quota would.
struct ChildReport {
    std::string errors; // the error dialogs, one a line
    std::string label;
    int steps = -1; // steps completed
    bool idle = false;
};

ChildReport RunUnderSizeLimit(ScriptedWindow& w, rlim_t limit) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        std::signal(SIGXFSZ, SIG_DFL); // the program itself must keep the limit from killing it
        const rlimit size{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &size);
        w.ClickStart();
        std::string report;
        for (const std::string& e : w.errors) {
            report += e + "\n";
        }
        report += '\0' + w.label() + '\0' + std::to_string(w.processMessagesCount) + '\0' +
                  (w.AllIdle() ? "1" : "0");
        (void)!::write(pipeFds[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string report;
    char chunk[512];
    for (ssize_t n; (n = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;) {
        report.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    ::waitpid(child, nullptr, 0);

    ChildReport parsed;
    std::size_t from = 0;
    auto next = [&] {
        const std::size_t end = std::min(report.find('\0', from), report.size());
        std::string part = report.substr(from, end - from);
        from = end + 1;
        return part;
    };
    parsed.errors = next();
    parsed.label = next();
    const std::string steps = next();
    parsed.steps = steps.empty() ? -1 : std::stoi(steps);
    parsed.idle = next() == "1";
    return parsed;
}

TEST_F(SizeLimitTest, AWriteCutShortByTheKernelIsAFailedWrite) {
    constexpr rlim_t Limit = 200000; // inside the second frame of every small run
    for (const SmallRun& run : EverySmallRun) {
        SCOPED_TRACE(Describe(run));
        const testdv::RunModel model = Prepare(run);
        const ChildReport report = RunUnderSizeLimit(w, Limit);
        EXPECT_EQ(report.errors, InPlace() ? "Не удалось записать входной файл\n"
                                           : "Не удалось записать выходной файл\n");
        EXPECT_EQ(report.label, "Операция прервана");
        EXPECT_TRUE(report.idle);
        if (InPlace()) {
            // Everything up to the limit as the steps reached would leave it, the rest untouched.
            ASSERT_GE(report.steps, 0);
            const Bytes reached = model.After(std::min(report.steps + 1, model.Steps()));
            const Bytes got = Result();
            ASSERT_EQ(got.size(), original.size());
            EXPECT_EQ(Slice(got, 0, Limit), Slice(reached, 0, Limit));
            EXPECT_EQ(Slice(got, Limit, got.size() - Limit),
                      Slice(original, Limit, original.size() - Limit));
        } else {
            EXPECT_FALSE(Exists(dir.file("out")));
            EXPECT_EQ(testdv::ReadFile(input), original);
        }
    }
}

} // namespace
