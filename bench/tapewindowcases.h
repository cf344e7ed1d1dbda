#pragma once

#include "bench/benchdata.h"
#include "bench/cases.h"

#include <string>
#include <vector>

// The tape window's work without its widgets: a file examined for its row (against
// reeltune-cli info on it), a thumbnail of every frame (against a plain read), the memory a
// row holds for each frame, and the timeline's repaint of a three-hour tape, drawn by the real
// Qt widget in `paintProgram` when it was built.
void MeasureTapeWindowCases(const BenchSettings& settings, const BenchData& full,
                            const std::string& paintProgram, std::vector<Row>& rows);
