#pragma once

#include "tape/merge/mergerun.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string>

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

// --report: a row per output frame, then the summary and the re-capture list, as CSV or JSON
// by the name's extension; written under a temporary name and renamed when complete, like
// the output.
class MergeReport {
public:
    MergeReport(FileServices& files, std::string name, bool force);
    ~MergeReport();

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

    FileServices& files_;
    std::string name_;
    std::string temporary_;
    bool force_;
    bool json_;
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

// The summary and the re-capture list as the report's and --json's objects.
nlohmann::ordered_json MergeSummaryJson(const MergeSummary& summary);
nlohmann::ordered_json RecaptureJson(const MergeSummary& summary);
