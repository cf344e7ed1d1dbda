#pragma once

#include "engine/bytesource.h"
#include "run/fileservices.h"

// An open file of the run's file services as the container walkers see it: read at any
// offset, and overwritten in place when it was opened for writing. The file stays open; the
// caller closes it.
class FileBytes : public ByteSource, public ByteSink {
public:
    FileBytes(FileServices& files, FileHandle file) : files_(files), file_(file) {}

    std::int64_t Size() override;
    bool ReadAt(std::int64_t offset, void* buffer, std::int64_t count) override;
    bool WriteAt(std::int64_t offset, const void* buffer, std::int64_t count) override;

private:
    FileServices& files_;
    FileHandle file_;
};
