#pragma once

#include "bench/cases.h"

#include <vector>

// reeltune-cli merge of three passes against a plain read of the three and a copy loop of one.
void MeasureMergeCases(const BenchSettings& settings, const BenchData& full,
                       std::vector<Row>& rows);
