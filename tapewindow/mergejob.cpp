/*
 * Runs a merge, or its dry-run plan, and packs the summary, the source stretches and the typed
 * failure for the window. RunMergeJob hands the MergeReport to RunMerge only for a dry run.
 * FailureOf then replaces the generic kind with one judged against the request's list of passes.
 */
#include "tapewindow/mergejob.h"

#include <algorithm>
#include <cerrno>

namespace tapewindow {
namespace {

// The kind from the result's fields: which file failed, whether it was refused, the system's
// error number.
JobFailure FailureOf(const MergeRequest& request, const MergeResult& merged) {
    if (merged.result == TapeResult::Cancelled) {
        return JobFailure::Stopped;
    }
    // Whether the failed file is one of the passes decides between input kinds (525/60, not DV,
    // removed, unreadable) and output kinds (refused or unwritable).
    const bool pass = std::find(request.passes.begin(), request.passes.end(), merged.failedFile) !=
                      request.passes.end();
    if (merged.failedFile.empty()) {
        return JobFailure::Refused; // the passes share no frame: not one tape
    }
    if (pass && merged.system525) {
        return JobFailure::System525;
    }
    if (pass && merged.refused) {
        return JobFailure::NotDv;
    }
    if (pass) {
        return merged.systemError == ENOENT ? JobFailure::Removed : JobFailure::CannotRead;
    }
    return merged.refused ? JobFailure::Refused : JobFailure::CannotWrite;
}

} // namespace

MergeJobResult RunMergeJob(const MergeRequest& request, FileServices& files,
                           const TapeContext& context) {
    MergeReport plan(files);
    const MergeResult merged = RunMerge(request, files, context, request.dryRun ? &plan : nullptr);
    MergeJobResult result;
    result.dryRun = request.dryRun;
    result.summary = merged.summary;
    result.sources = plan.sources().listed();
    result.sourcesTotal = plan.sources().total();
    if (merged.result == TapeResult::Completed) {
        result.output = request.dryRun ? std::string() : request.output;
        return result;
    }
    // An empty input is passed because a merge has several inputs. The kind is then overwritten by
    // FailureOf, while the file, system reason and detail from JobResultOf are kept.
    result.job = JobResultOf(merged, std::string());
    result.job.failure = FailureOf(request, merged);
    return result;
}

} // namespace tapewindow
