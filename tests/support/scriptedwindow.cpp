/*
 * Routes Start clicks to the real button handler, answers dialogs from the queues the test fills,
 * and records every dialog and termination in the log in call order. Each event processing bumps a
 * counter and hands it to the test's hook, which is where a run gets cancelled or closed.
 */
#include "tests/support/scriptedwindow.h"

#include "run/processing.h"
#include "run/systemfileservices.h"

// Without given file services, the click works on the real file system.
void ScriptedWindow::ClickStart() {
    SystemFileServices files;
    ClickStart(files);
}

void ScriptedWindow::ClickStart(FileServices& files) {
    ButtonStartClick(*this, files);
}

// Only controls the run has set appear in the map, so controls never touched are not checked.
bool ScriptedWindow::AllIdle() const {
    if (tag != rsIdle || caption != "нАчать") {
        return false;
    }
    for (const auto& [control, on] : enabled) {
        // Every control must be enabled, except the in-place box, which must stay disabled while
        // restore is checked.
        const bool expected = control != Control::CheckBoxInplace || !restore;
        if (on != expected) {
            return false;
        }
    }
    return true;
}

bool ScriptedWindow::ExecuteSaveDialog() {
    ++saveDialogShown;
    log.push_back("save:" + saveInitialDir + "|" + saveFileName);
    // The dialog is counted and logged even when no answer is queued.
    if (saveAnswers.empty()) {
        return false;
    }
    std::optional<std::string> answer = saveAnswers.front();
    saveAnswers.pop_front();
    if (!answer) {
        return false;
    }
    // The chosen name replaces the dialog's file name, so SaveDialogFileName returns it
    // afterwards.
    saveFileName = *answer;
    return true;
}

bool ScriptedWindow::WarningOkCancel(std::string_view text) {
    warnings.emplace_back(text);
    log.push_back("warning:" + std::string(text));
    if (warningAnswers.empty()) {
        return true;
    }
    const bool ok = warningAnswers.front();
    warningAnswers.pop_front();
    return ok;
}

void ScriptedWindow::Error(std::string_view text) {
    errors.emplace_back(text);
    log.push_back("error:" + std::string(text));
}

void ScriptedWindow::ProcessMessages() {
    // The count rises before the hook runs, so the hook first sees 1.
    ++processMessagesCount;
    if (onProcessMessages) {
        onProcessMessages(processMessagesCount);
    }
}

void ScriptedWindow::Terminate() {
    terminated = true;
    log.push_back("terminate");
}
