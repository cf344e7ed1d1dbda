#pragma once

#include <string>

namespace testdv {

enum class DvSystem { Pal625, Ntsc525 };

// Encodes `frames` frames of a test picture with a tone as DV with ffmpeg's dvvideo encoder:
// raw DV for a ".dv" name, DV in AVI for ".avi", in QuickTime for ".mov". `options` go to the
// output as they are (`-aspect 4:3 -timecode 09:00:00:00`, say). False if ffmpeg failed.
bool EncodeDv(const std::string& path, int frames, DvSystem system = DvSystem::Pal625,
              const std::string& options = "");

// Runs a shell command and returns what it printed on standard output.
std::string Capture(const std::string& command);

// A file name quoted for the shell.
std::string Quoted(const std::string& name);

} // namespace testdv
