#include "cli/commands.h"

#include <CLI/CLI.hpp>

void AddFixCommand(CLI::App& app, int& exitCode) {
    CLI::App* command = app.add_subcommand("fix", "not built yet");
    command->callback([&exitCode] { exitCode = ExitFailed; });
}
