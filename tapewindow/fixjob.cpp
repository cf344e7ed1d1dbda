/*
 * Runs Fix over a batch of files one at a time and turns each fix's result into the window's job
 * result and row text. RunFixJob builds one planner over the whole batch, then for each file
 * raises started, fixes it or marks it not started, maps the result, verifies the copy when asked
 * and raises finished. The stop flag is shared across the files: once the context or a fix sets
 * it, every remaining file is marked not started.
 */
#include "tapewindow/fixjob.h"

#include "tape/verify/verifyfile.h"

namespace tapewindow {

// A fix that did not fail clears file and detail; a write failure names the output rather than the
// input, and refusals, bad frames and container problems all count as refused.
JobResult JobResultOf(const FixResult& fix) {
    JobResult job;
    job.file = fix.input;
    job.detail = fix.message;
    switch (fix.failure) {
    case FixFailure::None:
        job.file.clear();
        job.detail.clear();
        break;
    case FixFailure::Refused:
    case FixFailure::BadFrame:
    case FixFailure::Container:
        job.failure = JobFailure::Refused;
        break;
    case FixFailure::NotAFile:
        job.failure = JobFailure::Removed;
        break;
    case FixFailure::System525:
        job.failure = JobFailure::System525;
        break;
    case FixFailure::NotDv:
        job.failure = JobFailure::NotDv;
        break;
    case FixFailure::CannotRead:
        job.failure = JobFailure::CannotRead;
        break;
    case FixFailure::CannotWrite:
        job.failure = JobFailure::CannotWrite;
        job.file = fix.output;
        break;
    case FixFailure::Stopped:
        job.failure = JobFailure::Stopped;
        break;
    }
    return job;
}

namespace {

// The way FixFileLine shows a file: here the name as given.
std::string Name(std::string_view name) {
    return std::string(name);
}

// One file of the batch: its recording move decided, planned, then run.
FixResult FixOne(const FixRequest& request, const std::string& input, FixPlanner& planner,
                 FileServices& files, const TapeContext& context, bool& stop) {
    // Only an input that exists gets its recording planned; a missing one gets the empty plan.
    const RecordingPlan recording =
        files.FileExists(input) ? PlanRecording(request, files, input) : RecordingPlan{};
    if (!recording.refusal.empty()) {
        // The command line refuses the whole batch for it; here the rest go on.
        FixResult refused;
        refused.input = input;
        refused.failure = FixFailure::Refused;
        refused.message = recording.refusal;
        return refused;
    }
    // The planner's plan takes the recording decided above; a plan that is not to run reports why
    // through NotRun.
    FixPlan plan = planner.Plan(input);
    plan.recording = recording;
    return plan.action == FixPlan::Action::Run
               ? FixFile(request, input, plan, files, context, {}, stop)
               : NotRun(input, plan, false);
}

} // namespace

std::string FixRowText(const FixRequest& request, const FixFileOutcome& outcome,
                       Language language) {
    // A failed job shows its failure text; a done one shows the fix's line, plus verified or not
    // when a verification ran through.
    if (!outcome.job.Done()) {
        return FailureText(outcome.job, language);
    }
    std::string text = FixFileLine(ReportOptions(request, false), outcome.fix, Name);
    if (outcome.verified) {
        text += std::string("; ") +
                TextOf(outcome.verify.proof.proven ? Text::FixVerified : Text::FixNotVerified,
                       language);
    }
    return text;
}

std::vector<FixFileOutcome> RunFixJob(const FixRequest& request,
                                      const std::vector<std::string>& inputs, bool verify,
                                      FileServices& files, const TapeContext& context,
                                      const FixJobEvents& events) {
    std::vector<FixInput> batch;
    for (const std::string& input : inputs) {
        batch.push_back({input, {}});
    }
    FixPlanner planner(request, batch, files);
    // Sized up front, so outcome i always belongs to input i, the index both events carry.
    std::vector<FixFileOutcome> outcomes(inputs.size());
    bool stop = false;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const std::string& input = inputs[i];
        FixFileOutcome& outcome = outcomes[i];
        if (events.started) {
            events.started(i);
        }
        // Once set the flag stays set, so every file after a stop is marked not started.
        if (stop || context.Stopped()) {
            stop = true;
            outcome.fix = NotStarted(request, input);
        } else {
            outcome.fix = FixOne(request, input, planner, files, context, stop);
        }
        outcome.job = JobResultOf(outcome.fix);
        // Only copies are verified, and only after a completed fix; verified says the check ran to
        // the end, and the proof inside says whether the copy matched.
        if (verify && !request.inPlace && !stop &&
            outcome.fix.result == FixResult::Result::Completed) {
            outcome.verify = VerifyFile({input, outcome.fix.output}, files, context);
            outcome.verified = outcome.verify.result == TapeResult::Completed;
        }
        if (events.finished) {
            events.finished(i, outcome);
        }
    }
    return outcomes;
}

} // namespace tapewindow
