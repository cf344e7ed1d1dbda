#pragma once

#include "engine/bytesource.h"
#include "engine/containerfields.h"

// Whether the source starts with a box a QuickTime or MP4 file starts with (ftyp, moov, mdat,
// wide, free, skip) and a size that fits the file.
bool LooksLikeQuickTime(ByteSource& source);

// Walks a QuickTime or MP4 file's box tree (32- and 64-bit sizes, size 0 to the end of the
// enclosing box) through moov, trak, mdia, minf, stbl and tapt. Reports, for every video track,
// its first sample entry's pasp, the tapt clef and prof sizes and a tkhd display size; for every
// timecode track (handler or sample entry 'tmcd'), its first sample, found through stco or co64
// and stsz, read as a frame number at the tmcd entry's frames per second.
ContainerReport WalkQuickTime(ByteSource& source);
