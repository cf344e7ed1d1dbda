#pragma once

#include "tape/merge/mergechoose.h"
#include "tape/merge/mergerun.h"

class MergeReport;

// Counts each written frame into the summary and the re-capture list, and gives the report
// its row.
class MergeTally {
public:
    MergeTally(MergeSummary& summary, int passes) : s_(summary), passes_(passes) {}

    void Count(const PlaceCopies& copies, const ChosenFrame& chosen, MergeReport* report);

private:
    void Recapture(const ChosenFrame& chosen, const PassFrame& base);

    MergeSummary& s_;
    int passes_;
    std::int32_t previousCount_ = -1;
    bool previousMatched_ = false;
};
