// Makes the Windows tape window's test inputs in a folder, with ffmpeg's dvvideo encoder: a
// tape of two takes with a damaged block in each, the same under a Cyrillic name, a second
// pass of it damaged elsewhere, a longer tape, and in a folder of their own a file that is not DV
// and a 525/60 one.
//   usage: tapewindow_win32_inputs FOLDER

#include "tests/support/dvbuilder.h"
#include "tests/support/ffmpeg.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int TakeFrames = 30;
constexpr int LongCopies = 12; // long enough to close the window in the middle of its split

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    auto at = [&dir](const char* name) { return (dir / name).string(); };
    std::vector<std::uint8_t> tape;
    for (const char* options : {"-timecode 10:00:00:00", "-timecode 05:00:00:00"}) {
        if (!testdv::EncodeDv(at("take.dv"), TakeFrames, testdv::DvSystem::Pal625, options)) {
            return 1;
        }
        const auto bytes = testdv::ReadFile(at("take.dv"));
        tape.insert(tape.end(), bytes.begin(), bytes.end());
    }
    std::filesystem::remove(at("take.dv"));
    const std::vector<std::uint8_t> clean = tape;
    for (int frame : {7, 45}) {
        tape[frame * testdv::Frame + testdv::BlockOffset(frame % 2, 7) + 3] |= 0x70;
    }
    testdv::WriteFile(at("tape.dv"), tape);
    testdv::WriteFile(at("лента.dv"), tape);
    std::vector<std::uint8_t> pass = clean;
    for (int frame : {20, 45}) {
        pass[frame * testdv::Frame + testdv::BlockOffset(frame % 2, 9) + 3] |= 0x70;
    }
    testdv::WriteFile(at("pass.dv"), pass);
    std::vector<std::uint8_t> longer;
    for (int i = 0; i < LongCopies; ++i) {
        longer.insert(longer.end(), tape.begin(), tape.end());
    }
    testdv::WriteFile(at("long.dv"), longer);

    std::filesystem::create_directory(dir / "more");
    std::vector<std::uint8_t> noise(500000);
    for (std::size_t i = 0; i < noise.size(); ++i) {
        noise[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    }
    testdv::WriteFile(at("more/noise.dv"), noise);
    return testdv::EncodeDv(at("more/ntsc.dv"), 3, testdv::DvSystem::Ntsc525) ? 0 : 1;
}
