/*
 * Both writers share one dump-and-write helper and differ only in the indent: 2 for the whole
 * document, and -1, nlohmann's compact form, for a single line.
 */
#include "cli/jsonout.h"

#include "cli/console.h"

#include <cstdio>
#include <string>

namespace {

void Write(const nlohmann::ordered_json& json, int indent) {
    const std::string text =
        json.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    WriteOut(stdout, text + "\n");
}

} // namespace

void WriteJson(const nlohmann::ordered_json& document) {
    constexpr int Indent = 2;
    Write(document, Indent);
}

void WriteJsonLine(const nlohmann::ordered_json& line) {
    constexpr int OneLine = -1;
    Write(line, OneLine);
}
