#pragma once

#include "run/fileservices.h"
#include "tape/context.h"
#include "tape/split/splitfile.h"
#include "tapewindow/jobresult.h"

#include <vector>

// "Split into takes…": the file cut into its takes as reeltune-cli split cuts it, or, dry, the
// parts it would write.
namespace tapewindow {

struct SplitJobResult {
    JobResult job;
    std::vector<SplitPart> parts; // written (or planned); only the complete ones when stopped
};

// Why the request cannot split its file, as the command line refuses it before anything is
// read (no rule to cut at; a template that cannot name the parts; a folder not there); done
// when it can.
JobResult SplitRequestProblem(const SplitRequest& request);

SplitJobResult RunSplitJob(const SplitRequest& request, FileServices& files,
                           const TapeContext& context);

} // namespace tapewindow
