#pragma once

#include "engine/containerfields.h"
#include "tape/examine/examinefile.h"
#include "tape/report/jsondocument.h"
#include "tape/report/sink.h"

#include <nlohmann/json.hpp>

#include <string>

// info's JSON, written to its sink as the files are read, so that the frame rows of a long tape
// never have to be held: the one document (`--json`, indented) or a line per file
// (`--json-lines`). Each file's object is docs/reeltune-cli.schema.json's `info_file`, its
// `input` first and, with --frames, its `frame_rows` next, the rest once the file is read.
class InfoJson {
public:
    InfoJson(ReportSink& sink, bool lines) : sink_(sink), lines_(lines) {}

    void Begin();
    void BeginFile(const std::string& name, bool frames);
    void Row(const FrameRow& row, const dv::FrameDamage& damage);
    void EndFile(const ExamineOutcome& outcome);
    void End(const BatchSummary& summary, int exitCode);

private:
    ReportSink& sink_;
    bool lines_;
    bool firstFile_ = true;
    bool rows_ = false;
    bool firstRow_ = true;
};

// Everything of a file's object but its `input` and `frame_rows`.
nlohmann::ordered_json InfoFileJson(const ExamineOutcome& outcome);
