#include "engine/dvframe.h"
#include "engine/recordingdate.h"
#include "run/runcontext.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::string_view FrameNumberCaption = "Кадр номер ";
// Written bytes after which the disk is asked to start on them: the result has to reach it
// before the run may report it done, so the run keeps it busy rather than wait at the end.
constexpr std::int64_t FlushStartBytes = std::int64_t{8} << 20;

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
    if (run.files.Write(file, FrameBuffer.data() + offset, count) != count) {
        return false;
    }
    run.unflushed += count;
    if (run.unflushed >= FlushStartBytes) {
        run.files.StartFlush(file);
        run.unflushed = 0;
    }
    return true;
}

bool SeekInput(RunContext& run, std::int64_t position) {
    if (run.inputAt != position) {
        run.inputAt = run.files.Seek(run.input, position, SeekOrigin::Start);
    }
    return run.inputAt == position;
}

std::int64_t ReadInput(RunContext& run, std::int64_t offset, std::int64_t count) {
    const std::int64_t rc = run.files.Read(run.input, FrameBuffer.data() + offset, count);
    run.inputAt = rc >= 0 && run.inputAt >= 0 ? run.inputAt + rc : -1;
    return rc;
}

bool WriteInput(RunContext& run, std::int64_t offset, std::int64_t count) {
    const bool written = WriteAll(run, run.input, offset, count);
    run.inputAt = written && run.inputAt >= 0 ? run.inputAt + count : -1;
    return written;
}

void MoveRecording(RunContext& run, std::int64_t offset, bool recognised) {
    if (!run.recordingShift) {
        return;
    }
    std::uint8_t* frame = FrameBuffer.data() + offset;
    const dv::RecordingShiftCount count =
        recognised ? dv::ShiftRecognisedFrameRecording(frame, *run.recordingShift)
                   : dv::ShiftFrameRecording(frame, *run.recordingShift);
    run.datedFrames += count.moved > 0 ? 1 : 0;
    run.damagedDatePacks += count.damaged;
}
