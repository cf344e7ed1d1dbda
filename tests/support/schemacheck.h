#pragma once

#include <string>

namespace testdv {

// What is wrong with reeltune-cli's JSON output against docs/reeltune-cli.schema.json, checked
// by python3-jsonschema, an independent validator: empty when the text is valid. `lines` reads
// the text as --json-lines, one document a line.
std::string SchemaViolations(const std::string& jsonText, bool lines = false);

} // namespace testdv
