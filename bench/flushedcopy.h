#pragma once

#include "bench/cases.h"

// The copy of raw DV with its final flush to the disk, as a user's run does it, against cp
// followed by sync of the copy.
Row MeasureFlushedCopy(const BenchSettings& settings, const BenchData& full);
