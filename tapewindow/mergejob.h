#pragma once

#include "run/fileservices.h"
#include "tape/context.h"
#include "tape/merge/mergerun.h"
#include "tape/report/mergereport.h"
#include "tapewindow/jobresult.h"

#include <cstdint>
#include <string>
#include <vector>

// "Merge as passes of one tape…": the plan (a dry run of the merge: the output's frames, where
// each stretch comes from, what stays damaged, the re-capture list), then the merge written as
// reeltune-cli merge writes it.
namespace tapewindow {

struct MergeJobResult {
    JobResult job;
    bool dryRun = false;
    std::string output;   // written, when done and not dry
    MergeSummary summary; // of a completed merge or plan
    std::vector<SourceStretch> sources;
    std::int64_t sourcesTotal = 0;
};

MergeJobResult RunMergeJob(const MergeRequest& request, FileServices& files,
                           const TapeContext& context);

} // namespace tapewindow
