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

SplitJobResult RunSplitJob(const SplitRequest& request, FileServices& files,
                           const TapeContext& context);

} // namespace tapewindow
