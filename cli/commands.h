#pragma once

namespace CLI {
class App;
}

// Exit codes of reeltune-cli, the same for every command.
enum ExitCode : int {
    ExitOk = 0,     // every file completed (or was skipped), or the proof holds
    ExitFailed = 1, // at least one file failed or was refused, or the proof fails
    ExitUsage = 2,  // bad usage: nothing was opened
    // Stopped from outside, 128 + the signal's number, like a shell's: what completed before
    // stays, the file in hand is cleaned up as after the window's Cancel.
    ExitSignalBase = 128,
    ExitHangUp = 129,       // SIGHUP: the terminal was closed
    ExitInterrupted = 130,  // SIGINT: Ctrl+C
    ExitOutputClosed = 141, // SIGPIPE or EPIPE: stdout or stderr was closed
    ExitTerminated = 143,   // SIGTERM: a kill, a shutdown
};

// The exit code of a command stopped by a signal or a closed output, or `exitCode` when none
// asked it to stop.
int StoppedExitCode(int exitCode);

// The exit codes as each command's --help ends with them.
const char* ExitStatusText();

// Each command adds itself to the program's parser; when it runs, it sets `exitCode`.
void AddFixCommand(CLI::App& app, int& exitCode);
void AddInfoCommand(CLI::App& app, int& exitCode);
void AddVerifyCommand(CLI::App& app, int& exitCode);
void AddSplitCommand(CLI::App& app, int& exitCode);
void AddMergeCommand(CLI::App& app, int& exitCode);
