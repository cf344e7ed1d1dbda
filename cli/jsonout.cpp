#include "cli/jsonout.h"

#include <cstdio>
#include <string>

void WriteJson(const nlohmann::ordered_json& document) {
    constexpr int Indent = 2;
    const std::string text =
        document.dump(Indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
