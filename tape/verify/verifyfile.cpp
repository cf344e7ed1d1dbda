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

Proof VerifyFile(FileServices& files, const std::string& original, const std::string& result) {
    if (Raw525(files, original)) {
        Proof proof;
        proof.error = "ORIGINAL " + original + ": " + Refused525;
        return proof;
    }
    return Verify(files, original, result);
}
