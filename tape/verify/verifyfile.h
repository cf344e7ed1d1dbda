#pragma once

#include "run/fileservices.h"
#include "tape/verify/verifycompare.h"

#include <string>

// Verify as a front end asks for it: a raw ORIGINAL of 525/60 DV is refused as fix refuses it
// (no fix wrote a RESULT of it), every other pair proven or not by Verify.
Proof VerifyFile(FileServices& files, const std::string& original, const std::string& result);
