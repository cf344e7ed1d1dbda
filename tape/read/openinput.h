#pragma once

#include "run/fileservices.h"

#include <cstdint>
#include <string>

// The size of an open file, -1 if it cannot be told.
std::int64_t FileSize(FileServices& files, FileHandle file);

// Opens an input that must be a regular file; an empty message on success, else why not: no
// such file, a folder, a FIFO, a device, or the system's reason the open failed.
FileHandle OpenInput(FileServices& files, const std::string& name, std::string& message);
