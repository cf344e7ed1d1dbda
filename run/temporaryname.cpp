#include "run/temporaryname.h"

namespace {

constexpr std::string_view TemporarySuffix = ".part";
// Names tried before the run gives up: beyond that many leftovers something else is wrong.
constexpr int MaxTemporaryNames = 1000;

} // namespace

std::string TemporaryName(const std::string& outputName, int number) {
    std::string name = outputName;
    if (number > 0) {
        name += '.' + std::to_string(number);
    }
    return name += TemporarySuffix;
}

FileHandle CreateTemporary(FileServices& files, const std::string& outputName,
                           std::string& temporaryName) {
    for (int number = 0; number < MaxTemporaryNames; ++number) {
        temporaryName = TemporaryName(outputName, number);
        if (!files.NameTaken(temporaryName)) {
            // Creating replaces nothing: a name taken since it was looked at fails here.
            return files.CreateNew(temporaryName);
        }
    }
    return InvalidFile;
}
