// Makes the Windows window's test inputs in a folder, and what the run on this machine makes
// of them: the window under wine must write the same bytes.
//   usage: reeltune_window_inputs FOLDER

#include "tests/win32/windowinputs.h"
#include "run/processing.h"
#include "run/systemfileservices.h"
#include "tests/support/ffmpeg.h"
#include "tests/support/scriptedwindow.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t FrameBytes = 144000;

// One run on this machine, the output named by the test.
bool Run(ScriptedWindow& window, const std::string& output) {
    SystemFileServices files;
    const RunOutcome outcome =
        ButtonStartClick(window, files, [&](const std::string&, bool) { return output; });
    return outcome.result == RunOutcome::Result::Completed;
}

// A raw file whose first frames are whole and the rest zeros, each of which the run reports.
bool MakeDamagedRaw(const std::string& good, const std::string& path) {
    std::ifstream in(good, std::ios::binary);
    std::vector<char> frames(WindowInputs::GoodFrames * FrameBytes);
    in.read(frames.data(), static_cast<std::streamsize>(frames.size()));
    frames.resize(frames.size() + WindowInputs::BadFrames * FrameBytes, 0);
    std::ofstream out(path, std::ios::binary);
    out.write(frames.data(), static_cast<std::streamsize>(frames.size()));
    return in.good() && out.good();
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    auto at = [&dir](std::string_view name) { return (dir / name).string(); };
    if (!testdv::EncodeDv(at(WindowInputs::Avi), WindowInputs::Frames) ||
        !testdv::EncodeDv(at(WindowInputs::Raw), WindowInputs::Frames) ||
        !MakeDamagedRaw(at(WindowInputs::Raw), at(WindowInputs::Damaged))) {
        std::fprintf(stderr, "could not make the inputs in %s\n", argv[1]);
        return 1;
    }

    ScriptedWindow copy;
    copy.fileName = at(WindowInputs::Avi);
    copy.tcCorrect = true;
    copy.startTC = WindowInputs::CopyTimecode;
    copy.aspect = AspectChoice::Wide16x9;

    std::filesystem::copy_file(at(WindowInputs::Raw), at(WindowInputs::ExpectedInPlace));
    ScriptedWindow inPlace;
    inPlace.fileName = at(WindowInputs::ExpectedInPlace);
    inPlace.inplace = true;
    inPlace.tcCorrect = true;
    inPlace.startTC = WindowInputs::InPlaceTimecode;
    inPlace.aspect = AspectChoice::Normal4x3;

    ScriptedWindow restore;
    restore.fileName = at(WindowInputs::Avi);
    restore.restore = true;
    restore.aspect = AspectChoice::Wide16x9;

    if (!Run(copy, at(WindowInputs::ExpectedCopy)) || !Run(inPlace, "") ||
        !Run(restore, at(WindowInputs::ExpectedRestore))) {
        std::fprintf(stderr, "a run on this machine failed\n");
        return 1;
    }
    return 0;
}
