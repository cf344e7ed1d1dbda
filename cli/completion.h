#pragma once

#include <string>

namespace CLI {
class App;
}

// The words bash completion offers, taken from the parser's own table so that they are
// every option there is and no other: after `reeltune-cli`, the commands and the program's
// options; after `reeltune-cli COMMAND`, each name of each of the command's options. One a
// line; empty for a command there is not.
std::string CompletionWords(CLI::App& app, const std::string& command);

// The hidden first argument that asks for them (`reeltune-cli --completion-words [COMMAND]`),
// which the completion script in packaging/ runs.
inline constexpr const char* CompletionWordsArgument = "--completion-words";
