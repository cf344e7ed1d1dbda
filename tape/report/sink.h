#pragma once

#include <string>
#include <string_view>

// Where a report writer's text goes: stdout or a file for the command line, a buffer or a
// widget for a window. The writers never print; the front end chooses the sink.
class ReportSink {
public:
    virtual ~ReportSink() = default;
    virtual void Write(std::string_view text) = 0;
    // A file's part is complete: a reader waiting on the other end may have it now.
    virtual void Flush() {}

    // printf-style, formatted without allocating for the usual short line.
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// Text collected in memory, for a window and for tests.
class StringSink : public ReportSink {
public:
    void Write(std::string_view text) override { text_.append(text); }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};
