/*
 * Builds the words for shell completion from the CLI11 parser itself. With no command it gives
 * every subcommand's name, then the program's option names. With a command it gives that
 * subcommand's option names, and nothing when no subcommand has that name.
 */
#include "cli/completion.h"

#include <CLI/CLI.hpp>

namespace {

// Positional arguments are skipped. Each short name gets one dash and each long name two, one word
// a line.
void AddNames(const CLI::App& app, std::string& words) {
    for (const CLI::Option* option :
         app.get_options([](const CLI::Option* o) { return o->nonpositional(); })) {
        for (const std::string& name : option->get_snames()) {
            words += "-" + name + "\n";
        }
        for (const std::string& name : option->get_lnames()) {
            words += "--" + name + "\n";
        }
    }
}

} // namespace

std::string CompletionWords(CLI::App& app, const std::string& command) {
    std::string words;
    if (command.empty()) {
        // An empty filter takes every subcommand.
        for (const CLI::App* sub : app.get_subcommands({})) {
            words += sub->get_name() + "\n";
        }
        AddNames(app, words);
        return words;
    }
    for (const CLI::App* sub : app.get_subcommands({})) {
        if (sub->get_name() == command) {
            AddNames(*sub, words);
        }
    }
    return words;
}
