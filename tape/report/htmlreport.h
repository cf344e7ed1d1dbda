#pragma once

#include "engine/thumbnail.h"
#include "tape/frametimeline.h"
#include "tape/report/takerows.h"

#include <cstdint>
#include <string>
#include <vector>

// A report an archivist keeps with the tape: one HTML file with nothing outside it (the
// timeline as inline SVG, the thumbnails as embedded PNG pictures, the takes and the damaged
// spans as tables), that opens in any browser, years from now, without this program.

struct HtmlFact {
    std::string label;
    std::string value;
};

struct HtmlSpan {
    std::int64_t firstFrame = 0;
    std::int64_t lastFrame = 0;
    std::int64_t damagedFrames = 0;
    std::string firstTimecode;
    std::string lastTimecode;
    std::string recorded;
};

// A stretch of a merged tape and the pass it comes from.
struct HtmlSource {
    std::int64_t firstFrame = 0;
    std::int64_t lastFrame = 0;
    std::string pass; // its number and name
    std::string firstTimecode;
    std::string lastTimecode;
    std::int64_t blocksFromOthers = 0;
    std::int64_t damagedFrames = 0;
};

struct HtmlPage {
    std::string title; // the file the page reports on
    std::vector<HtmlFact> facts;
    const FrameTimeline* timeline = nullptr; // every whole frame; none: no timeline
    std::vector<TakeRow> takes;
    std::vector<HtmlSpan> spans;
    std::int64_t spansTotal = 0; // all the spans, where the list keeps only the first ones
    // A merge's page: no takes, the stretches by source, and the spans are what to capture
    // again.
    bool merge = false;
    std::vector<HtmlSource> sources;
    std::int64_t sourcesTotal = 0;
};

// The page, UTF-8.
std::string HtmlReportOf(const HtmlPage& page);
