/*
 * Counts each output frame, in write order, into the merge summary and, when a report is given,
 * gives it a row. Count must run once per place and in order. s_.frames is taken as the current
 * place before it is bumped at the end. The previous frame's tape count and match state carry from
 * one call to the next.
 */
#include "tape/merge/mergetally.h"

#include "tape/report/mergereport.h"

namespace {

// A forward timecode step up to this long between two matched frames is frames that no pass
// has; a longer one is a new recording.
constexpr std::int32_t MaxMissingRun = 10 * 25;

} // namespace

void MergeTally::Count(const PlaceCopies& copies, const ChosenFrame& chosen, MergeReport* report) {
    const PassFrame& base = *copies.frame[chosen.base];
    const bool matched = copies.count > 1;
    s_.matched += matched;
    s_.onlyOne += !matched;
    s_.repairedWhole += chosen.firstDamaged && !chosen.baseDamaged;
    s_.repairedByBlock += chosen.baseDamaged && chosen.damagedLeft == 0;
    s_.stillDamaged += chosen.damagedLeft > 0;
    s_.blocksReplaced += chosen.replacedTotal;
    // Only a gap between two matched frames in a row, both with known tape counts, is counted. For
    // example, counts 100 then 104 add 3 missing. A step above MaxMissingRun (250) is taken as a
    // new recording and adds nothing.
    const std::int32_t step = base.tapeCount - previousCount_;
    if (matched && previousMatched_ && previousCount_ >= 0 && base.tapeCount >= 0 && step > 1 &&
        step <= MaxMissingRun) {
        s_.missingBetween += step - 1;
    }
    previousCount_ = base.tapeCount;
    previousMatched_ = matched;
    for (int i = 0; i < copies.count; ++i) {
        PassSummary& pass = s_.passes[static_cast<std::size_t>(copies.pass[i])];
        pass.matched += matched;
        pass.onlyHere += !matched;
    }
    Recapture(chosen, base);
    if (report != nullptr) {
        MergeRow row;
        row.place = s_.frames;
        row.timecode = base.timecode;
        row.recorded = base.recorded;
        row.basePass = copies.pass[chosen.base] + 1;
        row.copies = copies.count;
        row.passes = passes_;
        for (int i = 0; i < copies.count; ++i) {
            // The report's column is the pass number, while chosen.replaced is indexed by copy.
            row.replacedFrom[static_cast<std::size_t>(copies.pass[i])] = chosen.replaced[i];
        }
        row.damagedLeft = chosen.damagedLeft;
        report->Row(row);
    }
    ++s_.frames;
}

// Damage left joins the span of the frame before, or starts one.
void MergeTally::Recapture(const ChosenFrame& chosen, const PassFrame& base) {
    if (chosen.damagedLeft == 0) {
        return;
    }
    const std::int64_t place = s_.frames;
    // A new span starts unless the last one ended at the place just before. Damage at places 7 and
    // 8 makes one span, 7 to 8; damage next at 10 starts another.
    if (s_.recapture.empty() || s_.recapture.back().last != place - 1) {
        RecaptureSpan span;
        span.first = place;
        span.firstTimecode = base.timecode;
        span.firstRecorded = base.recorded;
        s_.recapture.push_back(span);
    }
    RecaptureSpan& span = s_.recapture.back();
    span.last = place;
    span.lastTimecode = base.timecode;
    span.lastRecorded = base.recorded;
    span.damagedBlocks += chosen.damagedLeft;
}
