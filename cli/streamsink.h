/*
 * Adapts a C stdio stream to ReportSink: Write hands the text to fwrite as it is, Flush calls
 * fflush, and the stream is neither owned nor closed.
 */
#pragma once

#include "tape/report/sink.h"

#include <cstdio>

// A report written to stdout or stderr.
class StreamSink : public ReportSink {
public:
    explicit StreamSink(std::FILE* stream) : stream_(stream) {}
    void Write(std::string_view text) override {
        std::fwrite(text.data(), 1, text.size(), stream_);
    }
    void Flush() override { std::fflush(stream_); }

private:
    std::FILE* stream_;
};
