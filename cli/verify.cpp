#include "cli/commands.h"

#include <CLI/CLI.hpp>

void AddVerifyCommand(CLI::App& app, int& exitCode) {
    CLI::App* command = app.add_subcommand("verify", "not built yet");
    command->callback([&exitCode] { exitCode = ExitFailed; });
}
