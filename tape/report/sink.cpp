/*
 * Formats into a 512-byte stack buffer. Only when vsnprintf reports a longer result does it format
 * again, into a string of exact size, from a va_copy made before the first pass used up the
 * arguments; a formatting error writes nothing.
 */
#include "tape/report/sink.h"

#include <cstdarg>
#include <cstdio>
#include <string>

void ReportSink::Printf(const char* format, ...) {
    char line[512];
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return;
    }
    if (static_cast<std::size_t>(length) < sizeof line) {
        Write(std::string_view(line, static_cast<std::size_t>(length)));
    } else { // a long file name
        std::string longer(static_cast<std::size_t>(length) + 1, '\0');
        std::vsnprintf(longer.data(), longer.size(), format, again);
        longer.pop_back();
        Write(longer);
    }
    va_end(again);
}
