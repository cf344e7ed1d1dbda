/*
 * Stands in for a RunWindow, passing each call on to the real one. Only the label, the progress
 * bar and event processing are timed, each into its own public total. ProcessMessages also counts
 * one step per call. The totals start at zero and only grow, so one TimedWindow per run gives that
 * run's figures.
 */
#pragma once

#include "bench/measure.h"
#include "run/runwindow.h"

// Passes everything on to the real window and adds up the time its label, progress bar and
// event processing take during a run: what the window costs, step by step.
class TimedWindow final : public RunWindow {
public:
    // Only a reference is kept, so `real` must outlive this window.
    explicit TimedWindow(RunWindow& real) : real_(real) {}

    double labelSeconds = 0;
    double progressSeconds = 0;
    double eventSeconds = 0;
    long long steps = 0;

    std::string EditFileNameText() override { return real_.EditFileNameText(); }
    std::string MaskEditStartTCText() override { return real_.MaskEditStartTCText(); }
    bool CheckBoxTCcorrectChecked() override { return real_.CheckBoxTCcorrectChecked(); }
    AspectChoice AspectRadioChoice() override { return real_.AspectRadioChoice(); }
    bool CheckBoxInplaceChecked() override { return real_.CheckBoxInplaceChecked(); }
    bool CheckBoxRestoreChecked() override { return real_.CheckBoxRestoreChecked(); }
    void SetEnabled(Control c, bool on) override { real_.SetEnabled(c, on); }
    void SetButtonStartCaption(std::string_view text) override {
        real_.SetButtonStartCaption(text);
    }
    RunState ButtonStartTag() override { return real_.ButtonStartTag(); }
    void SetButtonStartTag(RunState state) override { real_.SetButtonStartTag(state); }
    void SetSaveDialogFileName(const std::string& name) override {
        real_.SetSaveDialogFileName(name);
    }
    void SetSaveDialogInitialDir(const std::string& dir) override {
        real_.SetSaveDialogInitialDir(dir);
    }
    bool ExecuteSaveDialog() override { return real_.ExecuteSaveDialog(); }
    std::string SaveDialogFileName() override { return real_.SaveDialogFileName(); }
    bool WarningOkCancel(std::string_view text) override { return real_.WarningOkCancel(text); }
    void Error(std::string_view text) override { real_.Error(text); }
    // Only the forwarded call is timed, so the totals hold the real window's cost and not this
    // wrapper's.
    void SetLabelFrameNum(std::string_view text) override {
        labelSeconds += TimeSeconds([&] { real_.SetLabelFrameNum(text); });
    }
    void SetProgressBarVisible(bool visible) override { real_.SetProgressBarVisible(visible); }
    void SetProgressBarPosition(std::int64_t position) override {
        progressSeconds += TimeSeconds([&] { real_.SetProgressBarPosition(position); });
    }
    // A step is one call of ProcessMessages. `steps` therefore counts how often the run let events
    // through, not frames or bytes.
    void ProcessMessages() override {
        ++steps;
        eventSeconds += TimeSeconds([&] { real_.ProcessMessages(); });
    }
    void Terminate() override { real_.Terminate(); }

private:
    // Not owned: a reference to the window under test, to which every call is forwarded.
    RunWindow& real_;
};
