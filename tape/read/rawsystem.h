#pragma once

#include "run/fileservices.h"

#include <cstdint>
#include <string>

// What every tape operation says of a raw file of 525/60 DV, as fix refuses it.
inline constexpr const char* Refused525 = "refused: 525/60 DV, which Reeltune does not change";

// Whether a raw file's first block is the header block of a 525/60 frame and its start no whole
// 625/50 frame: 120000-byte frames are not 144000-byte ones, and cut into those they would be
// false frames with false breaks. Reads up to a frame from the start; the file's position is
// left after what it read.
bool StartsAs525(FileServices& files, FileHandle file, std::int64_t size);

// The same for the file of that name, opened for it and closed again; false when it is no
// regular file or cannot be opened (what reads it then tells why).
bool StartsAs525(FileServices& files, const std::string& name);
