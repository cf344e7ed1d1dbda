#include "tape/verify/verifyfile.h"

#include "run/filenames.h"
#include "tape/read/openinput.h"
#include "tape/read/rawsystem.h"

namespace {

bool Raw525(FileServices& files, const std::string& name) {
    if (!IsRawDvName(name)) {
        return false;
    }
    std::string problem;
    const FileHandle file = OpenInput(files, name, problem);
    if (file == InvalidFile) {
        return false; // Verify tells why
    }
    const bool system525 = StartsAs525(files, file, FileSize(files, file));
    files.Close(file);
    return system525;
}

} // namespace

VerifyOutcome VerifyFile(const VerifyRequest& request, FileServices& files,
                         const TapeContext& context) {
    if (Raw525(files, request.original)) {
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
