/*
 * Builds ffmpeg command lines that make DV test clips, runs them through the shell, and captures a
 * command's standard output. Every file name is passed through Quoted before it reaches the shell.
 */
#include "tests/support/ffmpeg.h"

#include <cstdio>
#include <cstdlib>

namespace testdv {

std::string Quoted(const std::string& name) {
    std::string quoted = "'";
    for (char c : name) {
        // Each single quote closes the quoting, adds an escaped quote and reopens it: a'b becomes
        // 'a'\''b'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// As a duration, so that the DV muxer gets the audio of every frame.
std::string Duration(int frames, bool pal) {
    char text[32];
    // 25 frames a second for PAL, 30000/1001 otherwise: 3 NTSC frames give "0.10010".
    std::snprintf(text, sizeof text, "%.5f", pal ? frames / 25.0 : frames * 1001.0 / 30000.0);
    return text;
}

bool EncodeDv(const std::string& path, int frames, DvSystem system, const std::string& options) {
    const bool pal = system == DvSystem::Pal625;
    const std::string video =
        pal ? "testsrc=size=720x576:rate=25" : "testsrc=size=720x480:rate=30000/1001";
    const auto endsWith = [&](const char* suffix) {
        const std::string s(suffix);
        return path.size() > s.size() && path.compare(path.size() - s.size(), s.size(), s) == 0;
    };
    // Any name that does not end in ".avi" or ".mov" gets the raw dv format.
    const std::string format = endsWith(".avi") ? "avi " : endsWith(".mov") ? "mov " : "dv ";
    const std::string command =
        "ffmpeg -nostdin -v error -y -f lavfi -i " + video +
        " -f lavfi -i sine=frequency=440:sample_rate=48000 -map 0:v -map 1:a"
        " -t " +
        Duration(frames, pal) + " -c:v dvvideo -pix_fmt " + (pal ? "yuv420p" : "yuv411p") +
        " -c:a pcm_s16le -ac 2 -ar 48000 " + options + " -f " + format + Quoted(path);
    // Only exit status 0 counts as success.
    return std::system(command.c_str()) == 0;
}

std::string Capture(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    // A failed popen returns an empty string, the same as a command that prints nothing.
    if (pipe == nullptr) {
        return out;
    }
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) {
        out.append(chunk, n);
    }
    ::pclose(pipe);
    return out;
}

} // namespace testdv
