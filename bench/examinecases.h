#pragma once

#include "bench/benchdata.h"
#include "bench/cases.h"

#include <vector>

// reeltune-cli's info and verify, run as the program itself, against plain reads of the same
// files; adds nothing when the program was not built.
void MeasureExamineCases(const BenchSettings& settings, const BenchData& full,
                         std::vector<Row>& rows);
