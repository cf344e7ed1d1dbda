// A whole run over any short file, in every mode, against the step-by-step model of what it
// must write: restore the frames found, back to back and patched; a copy the input with those
// frames patched; in place the same in the input. Frame by frame for .dv outside restore.
//
// Input: mode, patch options, start frame, a step to cancel at (0: none), then pieces of the
// file: whole frames, noise, cut-off frames, literal bytes, zeros, and single bytes overwritten
// in what was built so far (which damages identifiers now and then).

#include "engine/dvframe.h"
#include "fuzz/fuzzbytes.h"
#include "fuzz/memoryfiles.h"
#include "run/processing.h"
#include "tests/support/dvbuilder.h"
#include "tests/support/runmodel.h"
#include "tests/support/scriptedwindow.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using testdv::RunMode;

constexpr std::size_t MaxFileSize = 6 * dv::FrameSize; // a few windows: keeps runs fast
constexpr int MaxCancelStep = 8;

struct Scenario {
    const char* name;
    RunMode mode;
};

// .avi is searched in every mode; .dv goes frame by frame outside restore mode.
constexpr Scenario Scenarios[] = {
    {"in.avi", RunMode::Copy}, {"in.avi", RunMode::Restore}, {"in.avi", RunMode::InPlace},
    {"in.dv", RunMode::Copy},  {"in.dv", RunMode::InPlace},
};

std::vector<std::uint8_t> BuildFile(FuzzBytes& in) {
    std::vector<std::uint8_t> file;
    std::vector<std::uint8_t> frame(dv::FrameSize);
    while (!in.empty() && file.size() < MaxFileSize) {
        const std::uint32_t kind = in.Byte() % 6;
        if (kind == 0 || kind == 2) { // a whole frame, or its first part
            const std::uint32_t fill = in.Byte();
            testdv::WriteFrame(frame.data(), static_cast<std::uint8_t>(fill),
                               static_cast<std::uint8_t>(in.Byte()));
            const std::size_t n = kind == 0 ? frame.size() : in.Number(3) % frame.size();
            file.insert(file.end(), frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(n));
        } else if (kind == 1) { // noise
            const std::size_t n = in.Number(2) * 8;
            std::uint32_t noise = in.Byte() | 0x100;
            for (std::size_t i = 0; i < n; ++i) {
                file.push_back(NextNoise(noise));
            }
        } else if (kind == 3) {
            std::size_t taken = 0;
            const std::uint8_t* bytes = in.Take(in.Byte(), &taken);
            file.insert(file.end(), bytes, bytes + taken);
        } else if (kind == 4 && !file.empty()) {
            file[in.Number(3) % file.size()] = static_cast<std::uint8_t>(in.Byte());
        } else if (kind == 5) { // dropout
            file.insert(file.end(), in.Number(2) * 4, 0);
        }
    }
    file.resize(std::min(file.size(), MaxFileSize));
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzBytes in(data, size);
    const Scenario& scenario = Scenarios[in.Byte() % std::size(Scenarios)];
    const std::uint32_t flags = in.Byte();
    const PatchOptions options{(flags & 1) != 0, static_cast<AspectChoice>((flags >> 1) % 3)};
    const auto startFrame = static_cast<std::int32_t>(in.Number(3)); // up to 186 hours
    const int cancelAt = static_cast<int>(in.Byte() % (MaxCancelStep + 1));
    const std::vector<std::uint8_t> input = BuildFile(in);

    MemoryFiles files;
    files.files[scenario.name] = input;
    ScriptedWindow w;
    w.fileName = scenario.name;
    w.startTC = FramesToTimecode(startFrame);
    w.tcCorrect = options.rewriteTimecode;
    w.aspect = options.aspect;
    w.restore = scenario.mode == RunMode::Restore;
    w.inplace = scenario.mode == RunMode::InPlace;
    w.saveAnswers.push_back("out");
    w.onProcessMessages = [&](int step) {
        if (step == cancelAt) {
            ButtonStartClick(w, files);
        }
    };
    ButtonStartClick(w, files);

    const bool scan = scenario.name == std::string("in.avi") || w.restore;
    const testdv::RunModel model(input, scan, scenario.mode, startFrame, options);
    const bool cancelled = cancelAt >= 1 && cancelAt <= model.Steps();
    const int steps = cancelled ? cancelAt : model.Steps();
    Require(w.processMessagesCount == model.Steps() || cancelled, "wrong number of steps");
    Require(w.processMessagesCount == steps, "did not stop after the cancelled step");
    Require(w.AllIdle(), "controls not idle after the run");
    Require(files.OpenCount() == 0, "a file left open");
    Require(w.label() == (cancelled ? std::string("Операция отменена")
                                    : "Завершено. Обработано " +
                                          std::to_string(model.FramesAfter(steps)) + " кадров"),
            "wrong outcome");
    const auto badFrames = static_cast<std::size_t>(model.BadFrames());
    const bool errorsRight = cancelled
                                 ? w.errors.size() <= badFrames
                                 : w.errors == std::vector<std::string>(badFrames, "Ошибка в DV");
    Require(errorsRight, "wrong error dialogs");
    const bool resultMade = scenario.mode != RunMode::InPlace && !cancelled;
    Require(files.files.size() == (resultMade ? 2u : 1u), "a temporary file left behind");
    if (scenario.mode == RunMode::InPlace) {
        Require(files.files[scenario.name] == model.After(steps), "input in place differs");
    } else {
        Require(files.files[scenario.name] == input, "input of a copy changed");
        Require(cancelled ? !files.FileExists("out") : files.files["out"] == model.Result(),
                "output differs");
    }
    return 0;
}
