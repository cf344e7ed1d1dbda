#pragma once

#include "tape/report/jsondocument.h"
#include "tape/report/sink.h"
#include "tape/verify/verifycompare.h"

#include <nlohmann/json.hpp>

// verify's outcome as a person reads it and as docs/reeltune-cli.schema.json's `verify_file`.

// The verdict in words: what was proven, or the first difference and where it lies. Nothing
// for a file that could not be read: the command says why on stderr.
void WriteVerifyText(ReportSink& out, const Proof& proof);

// The file's object; its `input` is the original, the file verified.
nlohmann::ordered_json VerifyFileJson(const VerifyRequest& request, const Proof& proof);

// The one document (`--json`, indented) or the file's line (`--json-lines`).
void WriteVerifyJson(ReportSink& out, const VerifyRequest& request, const Proof& proof,
                     const BatchSummary& summary, int exitCode, bool lines);
