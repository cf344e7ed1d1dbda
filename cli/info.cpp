#include "cli/commands.h"

#include <CLI/CLI.hpp>

void AddInfoCommand(CLI::App& app, int& exitCode) {
    CLI::App* command = app.add_subcommand("info", "not built yet");
    command->callback([&exitCode] { exitCode = ExitFailed; });
}
