#pragma once

#include "bench/cases.h"

#include <vector>

// reeltune-cli's fix against the same run headless in this process, on the raw DV copy.
void MeasureCliCases(const BenchSettings& settings, const BenchData& full, std::vector<Row>& rows);
