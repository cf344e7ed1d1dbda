#pragma once

#include "cli/console.h"
#include "tape/report/sink.h"

#include <cstdio>

// A report written to stdout or stderr.
class StreamSink : public ReportSink {
public:
    explicit StreamSink(std::FILE* stream) : stream_(stream) {}
    void Write(std::string_view text) override {
        std::fwrite(text.data(), 1, text.size(), stream_);
    }
    // A reader gone (EPIPE) asks the program to stop, as every write to stdout does.
    void Flush() override { WriteOut(stream_, {}); }

private:
    std::FILE* stream_;
};
