#pragma once

#include "tests/support/tempdir.h"

#include <cstdint>
#include <string>
#include <vector>

// Names that exist but are no regular file, as this platform has them: a folder, a FIFO or
// named pipe (a read or write would wait for the other end), and devices that never end or
// swallow everything. A run must leave each alone.
class NonRegularFiles {
public:
    explicit NonRegularFiles(const TempDir& dir);
    ~NonRegularFiles();
    NonRegularFiles(const NonRegularFiles&) = delete;
    NonRegularFiles& operator=(const NonRegularFiles&) = delete;

    const std::vector<std::string>& names() const { return names_; }
    // Whether the FIFO is still there and still a FIFO, not replaced by an output file.
    bool PipeIntact() const;

private:
    std::vector<std::string> names_;
    std::string pipe_;
    std::intptr_t pipeServer_ = -1; // Windows: the named pipe's server end
};
