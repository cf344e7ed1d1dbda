#pragma once

#include "bench/cases.h"

#include <vector>

// The merge's memory a frame: the passes' index records, the alignment's peak and the plan
// it leaves, on records of one-hour passes made without DV (no file is read).
void MeasureMergeMemory(std::vector<Row>& rows);
