#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// mingw's own printf checks when its C library formats as C99 does (libstdc++ asks for that).
#if defined(__MINGW32__) && defined(__MINGW_PRINTF_FORMAT)
#define REELTUNE_PRINTF_FORMAT __MINGW_PRINTF_FORMAT
#else
#define REELTUNE_PRINTF_FORMAT printf
#endif

// Where a report writer's text goes: stdout or a file for the command line, a buffer or a
// widget for a window. The writers never print; the front end chooses the sink.
class ReportSink {
public:
    virtual ~ReportSink() = default;
    virtual void Write(std::string_view text) = 0;
    // A file's part is complete: a reader waiting on the other end may have it now.
    virtual void Flush() {}

    // printf-style, formatted without allocating for the usual short line.
    void Printf(const char* format, ...) __attribute__((format(REELTUNE_PRINTF_FORMAT, 2, 3)));
};

// Text collected in memory, for a window and for tests.
class StringSink : public ReportSink {
public:
    void Write(std::string_view text) override { text_.append(text); }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};
