#pragma once

namespace CLI {
class App;
}

// Exit codes of reeltune-cli, the same for every command.
enum ExitCode : int {
    ExitOk = 0,       // every file completed, or the proof holds
    ExitFailed = 1,   // at least one file failed or was refused, or the proof fails
    ExitUsage = 2,    // bad usage: nothing was opened
    ExitStopped = 130 // stopped by Ctrl+C or SIGTERM, like a cancelled run
};

// Each command adds itself to the program's parser; when it runs, it sets `exitCode`.
void AddFixCommand(CLI::App& app, int& exitCode);
void AddInfoCommand(CLI::App& app, int& exitCode);
void AddVerifyCommand(CLI::App& app, int& exitCode);
void AddMergeCommand(CLI::App& app, int& exitCode);
