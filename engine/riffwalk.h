#pragma once

#include "engine/bytesource.h"
#include "engine/containerfields.h"

// Whether the source starts as an AVI file does: "RIFF", a size, "AVI ".
bool LooksLikeAvi(ByteSource& source);

// Walks an AVI file's RIFF chunks: its 'RIFF AVI ' and every OpenDML 'RIFF AVIX' part after it,
// with their LIST chunks at any depth (the frames' own 'movi' lists are checked, not entered).
// Reports the vprp frame aspect of every video stream and the ISMP timecode text.
ContainerReport WalkRiff(ByteSource& source);
