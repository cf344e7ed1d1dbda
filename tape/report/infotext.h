#pragma once

#include "tape/examine/examinefile.h"
#include "tape/report/sink.h"

#include <string>

// info's text: a block of lines per file, and the CSV of --frames, a row per frame.

void WriteInfoText(ReportSink& out, const ExamineOutcome& outcome);

// `text` as one CSV field, quoted.
std::string CsvField(const std::string& text);
std::string InfoCsvHeader();
// `file` already a CSV field.
void WriteInfoCsvRow(ReportSink& out, const std::string& file, const FrameRow& row);
