/*
 * Checks a split request before any file is touched, runs the split, retypes its failure and keeps
 * only the parts worth listing.
 */
#include "tapewindow/splitjob.h"

namespace tapewindow {

JobResult SplitRequestProblem(const SplitRequest& request) {
    JobResult result;
    // A mask with no known reason bit, such as 0, is turned away before the name template is even
    // checked.
    if ((request.settings.at & AllReasons) == 0) {
        result.failure = JobFailure::NoCutRule;
        return result;
    }
    const std::string problem =
        TemplateProblem(request.settings.pattern, {request.input}, request.settings.outputDir);
    if (!problem.empty()) {
        result.failure = JobFailure::Refused;
        result.detail = problem;
    }
    return result;
}

SplitJobResult RunSplitJob(const SplitRequest& request, FileServices& files,
                           const TapeContext& context) {
    SplitJobResult result;
    result.job = SplitRequestProblem(request);
    if (!result.job.Done()) {
        return result;
    }
    SplitBuffers buffers;
    SplitResult split = SplitFile(request, files, buffers, context);
    result.job = JobResultOf(split, request.input);
    // Only a failed split is retyped: a 525/60 input, a refusal, or no frames read with no file
    // named, which means the input held no DV.
    if (split.result == TapeResult::Failed) {
        if (split.system525) {
            result.job.failure = JobFailure::System525;
        } else if (split.refused) {
            result.job.failure = JobFailure::Refused;
        } else if (split.failedFile.empty() && split.frames == 0) {
            result.job.failure = JobFailure::NotDv;
        }
    }
    for (SplitPart& part : split.parts) {
        // A real split keeps only the parts that were written; a dry run keeps every planned part
        // for the preview.
        if (part.written || request.settings.dryRun) {
            result.parts.push_back(std::move(part));
        }
    }
    return result;
}

} // namespace tapewindow
