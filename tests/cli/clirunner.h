#pragma once

#include <string>
#include <vector>

// reeltune-cli run as a child process, as a user or a script starts it: no stdin, its stdout
// and stderr captured whole.
struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
    std::vector<std::string> errLines() const;
};

// Runs reeltune-cli (built beside the tests) with `args` in the folder `workDir`.
CliRun RunCli(const std::vector<std::string>& args, const std::string& workDir);

#ifndef _WIN32
// As RunCli, with stdout a pipe whose reader has gone before the program starts (`| head`
// that has read enough): every write to stdout is an EPIPE.
CliRun RunCliClosedStdout(const std::vector<std::string>& args, const std::string& workDir);

// The program's full name, for a shell pipeline around it.
std::string CliProgram();

// A reeltune-cli still running, its stderr read line by line, for a signal in mid-run.
class RunningCli {
public:
    RunningCli(const std::vector<std::string>& args, const std::string& workDir);
    ~RunningCli();
    RunningCli(const RunningCli&) = delete;
    RunningCli& operator=(const RunningCli&) = delete;

    // The next line on stderr; false at its end.
    bool ReadLine(std::string& line);
    void Signal(int signal);
    // Reads the rest of stderr and waits for the end: the exit code, or 128 + a signal's.
    CliRun Wait();

private:
    int pid_ = -1;
    int err_ = -1;
    std::string pending_;
    std::string all_;
};
#endif
