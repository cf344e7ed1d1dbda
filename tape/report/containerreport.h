#pragma once

#include "engine/containerfields.h"
#include "run/fileservices.h"
#include "tape/report/examinereport.h"

#include <nlohmann/json.hpp>

#include "tape/report/sink.h"
#include <string>

// The AVI or MOV container's own copies of the aspect and the timecode, for `info`, each beside
// what the frames say.

// The fields of the file, read through the run's file services (NoFields for a raw file).
ContainerReport ReadFileContainer(FileServices& files, const std::string& name);

// "container:" and a line per field, each marked where it disagrees with the frames.
void WriteContainerText(ReportSink& out, const ContainerReport& container, const FileReport& r);

// {"kind", "status", "problem", "fields": [{"field", "offset", "length", "says", "agrees"}]}.
nlohmann::ordered_json ContainerInfoJson(const ContainerReport& container, const FileReport& r);
