#pragma once

#include "run/fileservices.h"
#include "tape/context.h"
#include "tape/fix/fixfile.h"
#include "tape/verify/verifycompare.h"
#include "tapewindow/jobresult.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// "Fix…" over the selected files as one batch, each planned and refused as reeltune-cli fix
// plans and refuses it, then, on request, each copy verified against its original.
namespace tapewindow {

struct FixFileOutcome {
    FixResult fix;
    JobResult job;         // the kind of its failure, for the row
    bool verified = false; // a proof was asked and carried through (`proof` holds its verdict)
    VerifyOutcome verify;
};

// What the dialog hands the worker.
struct FixJobRequest {
    FixRequest request;
    std::vector<std::string> inputs;
    bool verify = false;
};

struct FixJobEvents {
    std::function<void(std::size_t index)> started;                         // the file in hand
    std::function<void(std::size_t index, const FixFileOutcome&)> finished; // its row's result
};

// A file's fix outcome as the window's typed failure.
JobResult JobResultOf(const FixResult& fix);

// Each input in turn. A file whose recording dates the request cannot move is refused with the
// command line's reason, and the others go on; after a stop the files left are not started.
// `verify` proves each completed copy (a file fixed in place has no original left to prove it
// against).
std::vector<FixFileOutcome> RunFixJob(const FixRequest& request,
                                      const std::vector<std::string>& inputs, bool verify,
                                      FileServices& files, const TapeContext& context,
                                      const FixJobEvents& events = {});

// The row's result: the command line's line for the file, then the proof's verdict; or the
// typed failure's text.
std::string FixRowText(const FixRequest& request, const FixFileOutcome& outcome, Language language);

} // namespace tapewindow
