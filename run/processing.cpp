#include "run/processing.h"

#include "engine/dvframe.h"
#include "run/filenames.h"
#include "run/outputname.h"
#include "run/runcontext.h"
#include "run/temporaryname.h"

#include <string>

namespace {

constexpr std::string_view FramesSuffix = " кадров";

// The option controls, in the order they are disabled and enabled again.
constexpr Control OptionControls[] = {
    Control::EditFileName,      Control::ButtonOpenFile,    Control::CheckBoxTCcorrect,
    Control::MaskEditStartTC,   Control::RadioButtonARnone, Control::RadioButtonARnormal,
    Control::RadioButtonARwide, Control::CheckBoxInplace,   Control::CheckBoxRestore,
};

void DisableOptions(RunWindow& window) {
    for (Control control : OptionControls) {
        window.SetEnabled(control, false);
    }
}

// Gives the window back to the user; ends the program if a close was asked for meanwhile.
void HandBack(RunWindow& window) {
    window.SetEnabled(Control::ButtonOpenFile, true);
    window.SetButtonStartCaption("нАчать");
    if (window.ButtonStartTag() == rsCloseRequested) {
        window.Terminate();
    }
    window.SetButtonStartTag(rsIdle);
    window.SetEnabled(Control::ButtonStart, true);
    const bool restore = window.CheckBoxRestoreChecked();
    for (Control control : OptionControls) {
        window.SetEnabled(control, control != Control::CheckBoxInplace || !restore);
    }
}

// The output file of a copy or restore. The run writes under a temporary name; an input that
// could not be opened leaves, as it always has, an empty file under the output's own name.
FileHandle CreateOutput(RunContext& run) {
    if (run.input == InvalidFile) {
        return run.files.Create(run.outputName);
    }
    // A folder, FIFO or device of the output's name would refuse the result at the end.
    if (run.files.NameTaken(run.outputName)) {
        return InvalidFile;
    }
    return CreateTemporary(run.files, run.outputName, run.temporaryName);
}

// Opens the input and, outside in-place mode, asks for and creates the output. The input's
// failure is looked at only afterwards, so the output is created even then.
bool OpenFiles(RunContext& run, const std::string& inputName, const OutputChooser& chooseOutput,
               RunOutcome& outcome) {
    if (run.inPlace) {
        run.input = run.files.OpenReadWriteExclusive(inputName);
    } else {
        run.input = run.files.OpenReadShared(inputName);
        run.outputName = chooseOutput(inputName, run.restore);
        run.output = CreateOutput(run);
    }
    outcome.outputName = run.outputName;
    run.frameNumber = TimecodeToFrames(run.window.MaskEditStartTCText());
    if (run.input == InvalidFile) {
        outcome.message = "Не удалось открыть входной файл";
    } else if (!run.inPlace && run.output == InvalidFile) {
        outcome.message = "Не удалось открыть выходной файл";
    } else {
        return true;
    }
    run.window.Error(outcome.message);
    outcome.result = RunOutcome::Result::OpenFailed;
    run.files.Close(run.input);
    run.files.Close(run.output);
    return false;
}

PassEnd RunPass(RunContext& run, bool scan) {
    run.size = run.files.Seek(run.input, 0, SeekOrigin::End);
    if (run.size < 0) {
        return PassEnd::WriteFailed;
    }
    return scan ? ScanPass(run) : FramePass(run);
}

// Copy and restore: a result to keep goes to the disk, then takes the output's name; any other
// is deleted. Some file systems report writes that did not reach them only at the flush or the
// close: the result is then as unusable as after a failed write.
PassEnd FinishOutput(RunContext& run, PassEnd end, bool keep) {
    const bool flushed = !keep || run.files.Flush(run.output);
    if (!run.files.Close(run.output) || !flushed) {
        end = PassEnd::WriteFailed;
    }
    if (!keep || end == PassEnd::WriteFailed) {
        run.files.DeleteFile(run.temporaryName);
        return end;
    }
    if (!run.files.RenameNoReplace(run.temporaryName, run.outputName)) {
        run.files.DeleteFile(run.temporaryName);
        return PassEnd::WriteFailed;
    }
    // A name that a power cut could still take away makes no result either.
    if (!run.files.FlushFolderOf(run.outputName)) {
        run.files.DeleteFile(run.outputName);
        return PassEnd::WriteFailed;
    }
    return end;
}

// In place the frames rewritten so far stay, whatever ended the run: they go to the disk
// before the outcome is reported.
PassEnd FinishInPlace(RunContext& run, PassEnd end) {
    const bool flushed = end == PassEnd::WriteFailed || run.files.Flush(run.input);
    if (!run.files.Close(run.input) || !flushed) {
        end = PassEnd::WriteFailed;
    }
    return end;
}

// Closes the files, keeps or removes the result and reports the outcome: "Завершено" only
// once the result is on the disk under its name.
void Complete(RunContext& run, PassEnd end, RunOutcome& outcome) {
    const bool stopped = run.window.ButtonStartTag() > rsRunning;
    if (run.inPlace) {
        end = FinishInPlace(run, end);
    } else {
        run.files.Close(run.input);
        // A failed read keeps what was written before it, as a result that says how far it got.
        const bool keep = end == PassEnd::ReadFailed || (end == PassEnd::Completed && !stopped);
        end = FinishOutput(run, end, keep);
    }
    outcome.frames = run.count;
    outcome.ntscFrames = run.ntscFrames;
    outcome.datedFrames = run.datedFrames;
    outcome.damagedDatePacks = run.damagedDatePacks;
    if (end == PassEnd::WriteFailed) {
        outcome.result = RunOutcome::Result::WriteFailed;
        outcome.message =
            run.inPlace ? "Не удалось записать входной файл" : "Не удалось записать выходной файл";
        run.window.Error(outcome.message);
    } else if (end == PassEnd::ReadFailed) {
        outcome.result = RunOutcome::Result::ReadFailed;
        outcome.message = "Ошибка чтения входного файла";
        run.window.Error(outcome.message);
    } else {
        outcome.result = stopped ? RunOutcome::Result::Cancelled : RunOutcome::Result::Completed;
    }
    if (end == PassEnd::WriteFailed) {
        run.window.SetLabelFrameNum("Операция прервана");
    } else if (end == PassEnd::ReadFailed) {
        run.window.SetLabelFrameNum(
            NumberedText(run, "Операция прервана. Обработано ", run.count, FramesSuffix));
    } else if (stopped) {
        run.window.SetLabelFrameNum("Операция отменена");
    } else {
        run.window.SetLabelFrameNum(
            NumberedText(run, "Завершено. Обработано ", run.count, FramesSuffix));
    }
    run.window.SetProgressBarVisible(false);
}

} // namespace

void ButtonStartClick(RunWindow& window, FileServices& files) {
    ButtonStartClick(window, files, [&](const std::string& inputName, bool restore) {
        return ChooseOutputName(window, files, inputName, restore);
    });
}

RunOutcome ButtonStartClick(RunWindow& window, FileServices& files,
                            const OutputChooser& chooseOutput) {
    RunOutcome outcome;
    if (window.ButtonStartTag() == rsRunning) { // a click on Cancel
        window.SetEnabled(Control::ButtonStart, false);
        window.SetButtonStartTag(rsCancelRequested);
        return outcome;
    }
    window.SetButtonStartCaption("Отмена");
    window.SetButtonStartTag(rsRunning);
    DisableOptions(window);

    const std::string inputName = window.EditFileNameText();
    if (files.FileExists(inputName)) {
        window.SetProgressBarVisible(true);
        RunContext run(window, files);
        run.inPlace = window.CheckBoxInplaceChecked();
        run.restore = window.CheckBoxRestoreChecked();
        run.options = {window.CheckBoxTCcorrectChecked(), window.AspectRadioChoice(),
                       window.FfmpegTimecode()};
        run.recordingShift = window.RecordingShift();
        const bool scan = run.restore || !IsRawDvName(inputName);
        if (OpenFiles(run, inputName, chooseOutput, outcome)) {
            Complete(run, RunPass(run, scan), outcome);
        }
    }
    HandBack(window);
    return outcome;
}
