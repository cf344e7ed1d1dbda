/*
 * Refuses a raw ORIGINAL that starts as 525/60 before any comparison, putting the text in both the
 * proof's error and the outcome's message. Every other pair goes to Verify, and the Proof-only
 * form runs it with a default TapeContext.
 */
#include "tape/verify/verifyfile.h"

#include "run/filenames.h"
#include "tape/read/rawsystem.h"

VerifyOutcome VerifyFile(const VerifyRequest& request, FileServices& files,
                         const TapeContext& context) {
    if (IsRawDvName(request.original) && StartsAs525(files, request.original)) {
        VerifyOutcome refused;
        refused.result = TapeResult::Failed;
        refused.proof.error = "ORIGINAL " + request.original + ": " + Refused525;
        refused.message = refused.proof.error;
        return refused;
    }
    return Verify(request, files, context);
}

Proof VerifyFile(FileServices& files, const std::string& original, const std::string& result) {
    return VerifyFile(VerifyRequest{original, result}, files, TapeContext{}).proof;
}
