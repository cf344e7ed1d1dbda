#include "tapewindow/splitjob.h"

namespace tapewindow {

SplitJobResult RunSplitJob(const SplitRequest& request, FileServices& files,
                           const TapeContext& context) {
    SplitBuffers buffers;
    SplitResult split = SplitFile(request, files, buffers, context);
    SplitJobResult result;
    result.job = JobResultOf(split, request.input);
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
        if (part.written || request.settings.dryRun) {
            result.parts.push_back(std::move(part));
        }
    }
    return result;
}

} // namespace tapewindow
