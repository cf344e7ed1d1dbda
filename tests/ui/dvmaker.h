#pragma once

#include <QString>

// DV material made at test time by ffmpeg, an encoder independent of this program: one second
// of PAL test pattern with stereo sound, 25 frames of 144000 bytes.
inline constexpr int MadeFrames = 25;
inline constexpr qint64 FrameBytes = 144000;

// Raw DV for a name ending ".dv", DV in AVI for ".avi". False when ffmpeg failed.
bool MakeDv(const QString& path);

// What MediaInfo, another independent reader, finds in a file's first DV frame.
struct DvProbe {
    QString timecode; // from the subcode
    QString aspect;   // display aspect ratio: in raw DV from the VAUX source control pack
};
DvProbe ProbeDv(const QString& path);
