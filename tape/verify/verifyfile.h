#pragma once

#include "run/fileservices.h"
#include "tape/verify/verifycompare.h"

#include <string>

// Verify as a front end asks for it: a raw ORIGINAL of 525/60 DV is refused as fix refuses it
// (no fix wrote a RESULT of it), every other pair proven or not by Verify.
VerifyOutcome VerifyFile(const VerifyRequest& request, FileServices& files,
                         const TapeContext& context);

// The same, not watched and never stopped.
Proof VerifyFile(FileServices& files, const std::string& original, const std::string& result);
