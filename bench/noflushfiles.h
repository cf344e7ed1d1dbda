#pragma once

#include "run/systemfileservices.h"

// The system's file services without the wait for the disk at the end of a run: the rows that
// hold the run's own work against plain loops leave it out, as the loops do; the flushed-copy
// row measures the run with it against cp and sync.
class NoFlushFiles final : public SystemFileServices {
public:
    void StartFlush(FileHandle) override {}
    bool Flush(FileHandle) override { return true; }
    bool FlushFolderOf(const std::string&) override { return true; }
};
