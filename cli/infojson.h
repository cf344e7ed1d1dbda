#pragma once

#include "cli/damagereport.h"
#include "cli/examinereport.h"
#include "cli/jsondocument.h"
#include "engine/containerfields.h"

#include <nlohmann/json.hpp>

#include <string>

// info's JSON, written to stdout as the files are read, so that the frame rows of a long tape
// never have to be held: the one document (`--json`, indented) or a line per file
// (`--json-lines`). Each file's object is docs/reeltune-cli.schema.json's `info_file`, its
// `input` first and, with --frames, its `frame_rows` next, the rest once the file is read.
class InfoJson {
public:
    explicit InfoJson(bool lines) : lines_(lines) {}

    void Begin();
    void BeginFile(const std::string& name, bool frames);
    void Row(const FrameRow& row, const dv::FrameDamage& damage);
    void EndFile(const FileReport& report, const ContainerReport& container,
                 const DamageSummary& damage);
    void End(const BatchSummary& summary, int exitCode);

private:
    bool lines_;
    bool firstFile_ = true;
    bool rows_ = false;
    bool firstRow_ = true;
};

// Everything of a file's object but its `input` and `frame_rows`.
nlohmann::ordered_json InfoFileJson(const FileReport& report, const ContainerReport& container,
                                    const DamageSummary& damage);
