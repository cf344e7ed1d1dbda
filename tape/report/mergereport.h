#pragma once

#include "tape/merge/mergerun.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One output frame as the report lists it.
struct MergeRow {
    std::int64_t place = 0; // in the output, from 0
    std::int32_t timecode = -1;
    std::int64_t recorded = -1;
    int basePass = 0; // from 1, in the order given
    int copies = 0;
    std::array<int, 16> replacedFrom{}; // blocks taken from each pass
    int passes = 0;
    int damagedLeft = 0;
};

// A stretch of the output whose frames all have the same pass as their base: where each
// stretch of the merged tape comes from.
struct SourceStretch {
    std::int64_t first = 0, last = 0; // places in the output
    int basePass = 0;                 // from 1, in the order given
    std::int32_t firstTimecode = -1, lastTimecode = -1;
    std::int64_t blocksFromOthers = 0; // blocks the other passes gave its frames
    std::int64_t damagedFrames = 0;    // of its frames, those with damage left
};

// The stretches by source as the rows come, the first ones kept (a pass that alternates with
// another frame by frame makes a stretch a frame), all of them counted.
class MergeSources {
public:
    static constexpr std::size_t MaxListed = 1000;

    void Add(const MergeRow& row);
    const std::vector<SourceStretch>& listed() const { return listed_; }
    std::int64_t total() const { return total_; }

private:
    std::vector<SourceStretch> listed_;
    SourceStretch open_; // the stretch the last row went into
    bool openListed_ = false;
    std::int64_t total_ = 0;
};

// --report: a row per output frame, then the summary and the re-capture list, as CSV or JSON
// by the name's extension; or the merge's page to keep with the tape (.html): its facts, where
// each stretch comes from and what to capture again. Written under a temporary name and
// renamed when complete, like the output.
class MergeReport {
public:
    MergeReport(FileServices& files, std::string name, bool force);
    // No file: only the stretches by source gathered, for a plan shown in a window.
    explicit MergeReport(FileServices& files);
    ~MergeReport();

    const MergeSources& sources() const { return sources_; }

    // Creates the temporary file; an empty message on success.
    std::string Open();
    void Row(const MergeRow& row);
    // Writes the rest and gives the report its name; an empty message on success.
    std::string Finish(const MergeSummary& summary);
    // Removes the temporary file.
    void Discard();

private:
    void Put(std::string_view text);
    bool Drain();

    enum class Format { Csv, Json, Html, None };

    FileServices& files_;
    std::string name_;
    std::string temporary_;
    bool force_;
    Format format_;
    MergeSources sources_;
    FileHandle file_ = InvalidFile;
    std::string pending_;
    bool failed_ = false;
    bool firstRow_ = true;
};

// HH:MM:SS:FF, or empty without a timecode.
std::string TimecodeText(std::int32_t count);
// YYYY-MM-DD HH:MM:SS, or empty without a recording date and time.
std::string RecordedText(std::int64_t seconds);

// The summary as the lines on stderr.
std::string SummaryText(const MergeSummary& summary);
// The re-capture list as lines on stderr, one a span: the merge's result, shown with -q too.
std::string RecaptureText(const MergeSummary& summary);

// The merge's page, UTF-8: the summary as facts, the stretches by source, the re-capture list.
std::string MergeHtmlOf(const MergeSummary& summary, const MergeSources& sources);

// The summary and the re-capture list as the report's and --json's objects.
nlohmann::ordered_json MergeSummaryJson(const MergeSummary& summary);
nlohmann::ordered_json RecaptureJson(const MergeSummary& summary);
