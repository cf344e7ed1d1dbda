/*
 * Writes the JSON text to a temporary file, runs the repository's python validator on it against
 * the command line's schema, and returns everything the validator printed. The temporary file is
 * removed before returning.
 */
#include "tests/support/schemacheck.h"

#include "tests/support/ffmpeg.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace testdv {

std::string SchemaViolations(const std::string& jsonText, bool lines) {
    // The name carries a hash of the text, so the same text always gives the same file name.
    const std::filesystem::path input =
        std::filesystem::temp_directory_path() /
        ("reeltune-schema-" + std::to_string(std::hash<std::string>{}(jsonText)) + ".json");
    std::ofstream(input, std::ios::binary) << jsonText;
    // Standard error is merged into the captured output. The trailing "|| echo invalid" makes a
    // nonzero exit show up as output even when the validator itself prints nothing.
    const std::string command = std::string("python3 ") + REELTUNE_SOURCE_DIR +
                                "/tests/support/validate_json.py " + REELTUNE_SOURCE_DIR +
                                "/docs/reeltune-cli.schema.json" + (lines ? " --lines" : "") +
                                " < " + Quoted(input.string()) + " 2>&1 || echo invalid";
    std::string violations = Capture(command);
    std::filesystem::remove(input);
    return violations;
}

} // namespace testdv
