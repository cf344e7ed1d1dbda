#pragma once

#include "bench/cases.h"

#include <vector>

// reeltune-cli split into one part, against a copy loop over the same bytes whose copy is
// then put on the disk as each part is.
void MeasureSplitCases(const BenchSettings& settings, const BenchData& full,
                       std::vector<Row>& rows);
