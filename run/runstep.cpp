#include "engine/dvframe.h"
#include "run/runcontext.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::string_view FrameNumberCaption = "Кадр номер ";

// Percent of the input covered. An empty input counts as covered at once.
std::int64_t ProgressPercent(std::int64_t position, std::int64_t size) {
    return size > 0 ? position * 100 / size : 100;
}

} // namespace

std::string_view NumberedText(RunContext& run, std::string_view prefix, std::int64_t number,
                              std::string_view suffix) {
    // Every text the run makes fits: the longest prefix and suffix with 20 digits.
    char* text = run.labelText.data();
    char* end = std::copy(prefix.begin(), prefix.end(), text);
    end = std::to_chars(end, text + run.labelText.size(), number).ptr;
    end = std::copy(suffix.begin(), suffix.end(), end);
    return std::string_view(text, static_cast<std::size_t>(end - text));
}

bool FinishStep(RunContext& run, std::int64_t labelNumber, std::int64_t position) {
    run.window.SetLabelFrameNum(NumberedText(run, FrameNumberCaption, labelNumber));
    run.window.SetProgressBarPosition(ProgressPercent(position, run.size));
    run.window.StepFinished(position, run.size, run.count);
    run.window.ProcessMessages();
    return run.window.ButtonStartTag() > rsRunning;
}

bool WriteAll(RunContext& run, FileHandle file, std::int64_t offset, std::int64_t count) {
    return run.files.Write(file, FrameBuffer.data() + offset, count) == count;
}
