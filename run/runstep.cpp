#include "engine/dvframe.h"
#include "run/runcontext.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

constexpr std::string_view FrameNumberCaption = "Кадр номер ";

// Percent of the input covered. An empty input counts as covered at once.
std::int64_t ProgressPercent(std::int64_t position, std::int64_t size) {
    return size > 0 ? position * 100 / size : 100;
}

} // namespace

std::string_view NumberedText(RunContext& run, std::string_view prefix, std::int64_t number) {
    char* text = run.labelText.data();
    const std::size_t length = std::min(prefix.size(), run.labelText.size() - 24);
    std::memcpy(text, prefix.data(), length);
    char* end = std::to_chars(text + length, text + run.labelText.size(), number).ptr;
    return std::string_view(text, static_cast<std::size_t>(end - text));
}

bool FinishStep(RunContext& run, std::int64_t labelNumber, std::int64_t position) {
    run.window.SetLabelFrameNum(NumberedText(run, FrameNumberCaption, labelNumber));
    run.window.SetProgressBarPosition(ProgressPercent(position, run.size));
    run.window.ProcessMessages();
    return run.window.ButtonStartTag() > rsRunning;
}

bool WriteAll(RunContext& run, FileHandle file, std::int64_t offset, std::int64_t count) {
    return run.files.Write(file, FrameBuffer.data() + offset, count) == count;
}
