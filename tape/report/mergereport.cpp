/*
 * Writes the merge's --report as CSV, JSON or HTML, chosen by the name's extension, and builds the
 * merge's stderr text and JSON objects. A MergeReport is used in this order: Open creates a
 * temporary file and writes the CSV header or the opening of the JSON; Row is called once per
 * output frame; Finish writes the summary and re-capture list, flushes, closes and renames the
 * file onto its name. Output collects in pending_ and is drained to the file at DrainAt bytes, and
 * the first short write is remembered in failed_. For HTML and the file-less form, rows are only
 * folded into MergeSources stretches, and the page is built from them at Finish.
 */
#include "tape/report/mergereport.h"

#include "tape/report/htmlreport.h"
#include "tape/report/warningreport.h"

#include "engine/timecode.h"
#include "run/temporaryname.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <utility>

namespace {

// pending_ is written out once it holds 65536 bytes or more.
constexpr std::size_t DrainAt = 1 << 16;

// In any case: REPORT.JSON is a JSON report as report.json is.
bool EndsWith(const std::string& text, std::string_view end) {
    // Compares the last end.size() characters without regard to case. A text shorter than `end`
    // never matches.
    return text.size() >= end.size() &&
           std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// Which pass gave how many blocks: "2:5 3:1".
std::string ReplacedText(const MergeRow& row) {
    // Passes are numbered from 1, and a pass that gave no blocks is left out. replacedFrom {0,5,1}
    // with 3 passes gives "2:5 3:1", and no replacements give an empty string.
    std::string text;
    for (int p = 0; p < row.passes; ++p) {
        if (row.replacedFrom[static_cast<std::size_t>(p)] > 0) {
            if (!text.empty()) {
                text += ' ';
            }
            text += std::to_string(p + 1);
            text += ':';
            text += std::to_string(row.replacedFrom[static_cast<std::size_t>(p)]);
        }
    }
    return text;
}

// Sums the first row.passes entries, the base pass's own entry included.
int ReplacedTotal(const MergeRow& row) {
    int total = 0;
    for (int p = 0; p < row.passes; ++p) {
        total += row.replacedFrom[static_cast<std::size_t>(p)];
    }
    return total;
}

// An empty text becomes JSON null, so a missing timecode or recording time reads as null rather
// than "".
nlohmann::ordered_json TextOrNull(const std::string& text) {
    return text.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(text);
}

// A file name as one CSV field: quoted where it holds a comma, a quote or a line break.
std::string CsvField(const std::string& text) {
    // The name is left bare unless it holds a comma, a quote, a CR or an LF. Quotes inside are
    // doubled.
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string field = "\"";
    for (const char c : text) {
        field += c == '"' ? "\"\"" : std::string(1, c);
    }
    return field + '"';
}

// ByCount, and any value the switch does not name, yields "by_count".
const char* StretchKindText(StretchNote::Kind kind) {
    switch (kind) {
    case StretchNote::Kind::LengthsDiffer:
        return "lengths_differ";
    case StretchNote::Kind::MatchesNothing:
        return "matches_nothing";
    case StretchNote::Kind::ByCount:
        break;
    }
    return "by_count";
}

// The frames each pass holds, "-" for none.
std::string LengthsText(const std::vector<std::int64_t>& lengths, char separator) {
    // A negative length stands for a pass without the stretch: {120,-1,118} with ' ' gives "120 -
    // 118".
    std::string text;
    for (const std::int64_t n : lengths) {
        text += (text.empty() ? "" : std::string(1, separator)) +
                (n >= 0 ? std::to_string(n) : std::string("-"));
    }
    return text;
}

} // namespace

std::string TimecodeText(std::int32_t count) {
    // A negative count means no timecode and gives the empty string.
    return count >= 0 ? FramesToTimecode(count) : std::string();
}

// Reads the seconds as a time since the epoch and formats them in UTC. A negative value means no
// recording date and gives the empty string.
std::string RecordedText(std::int64_t seconds) {
    if (seconds < 0) {
        return {};
    }
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
#ifdef _WIN32
    gmtime_s(&parts, &t);
#else
    gmtime_r(&t, &parts);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// The format is chosen by extension without regard to case: "Report.JSON" is JSON, "tape.html" is
// HTML, and any other name, e.g. "report.txt", is CSV.
MergeReport::MergeReport(FileServices& files, std::string name, bool force)
    : files_(files), name_(std::move(name)), force_(force),
      format_(EndsWith(name_, ".json")   ? Format::Json
              : EndsWith(name_, ".html") ? Format::Html
                                         : Format::Csv) {}

// With Format::None, Open and Finish do nothing and return empty messages, and Row only gathers
// the stretches by source.
MergeReport::MergeReport(FileServices& files)
    : files_(files), force_(false), format_(Format::None) {}

void MergeSources::Add(const MergeRow& row) {
    // A row joins the open stretch only if a stretch exists, the row has the same base pass, and
    // its place follows the last one directly. Rows at 10 and 11 from pass 2, then 12 from pass 1,
    // make two stretches. total_ > 0 keeps the first row from joining the default open_.
    const bool joins = total_ > 0 && row.basePass == open_.basePass && row.place == open_.last + 1;
    if (!joins) {
        ++total_;
        open_ = SourceStretch{};
        open_.first = row.place;
        open_.basePass = row.basePass;
        open_.firstTimecode = row.timecode;
    }
    open_.last = row.place;
    open_.lastTimecode = row.timecode;
    // Only blocks given by passes other than the base count toward blocksFromOthers.
    for (int p = 0; p < row.passes; ++p) {
        if (p + 1 != row.basePass) {
            open_.blocksFromOthers += row.replacedFrom[static_cast<std::size_t>(p)];
        }
    }
    // Each frame with damage left adds one, however many blocks are still damaged.
    open_.damagedFrames += row.damagedLeft > 0;
    // openListed_ records whether the open stretch made the list. Its listed copy is refreshed as
    // the stretch grows. Once MaxListed stretches are listed, new ones are only counted in total_.
    if (joins && openListed_) {
        listed_.back() = open_; // the list is whole after any row
    } else if (!joins) {
        openListed_ = listed_.size() < MaxListed;
        if (openListed_) {
            listed_.push_back(open_);
        }
    }
}

MergeReport::~MergeReport() {
    Discard();
}

std::string MergeReport::Open() {
    if (format_ == Format::None) {
        return {};
    }
    // An existing name is refused unless --force was given. The real name is replaced only at
    // Finish, so a failed run leaves it untouched.
    if (files_.NameTaken(name_) && !force_) {
        return "refused: " + name_ + " exists (--force replaces it)";
    }
    file_ = CreateTemporary(files_, name_, temporary_);
    if (file_ == InvalidFile) {
        return "cannot create " + TemporaryName(name_, 0);
    }
    // HTML has no opening here, because its whole page is written at Finish.
    if (format_ != Format::Html) {
        // JSON opens the object and its frames array, and each row brings its own leading newline
        // and comma.
        Put(format_ == Format::Json ? "{\"frames\":["
                                    : "place,timecode,recording_time,base_pass,copies,"
                                      "blocks_replaced,replaced_from,damaged_blocks_left\n");
    }
    return {};
}

void MergeReport::Put(std::string_view text) {
    pending_ += text;
    if (pending_.size() >= DrainAt) {
        Drain();
    }
}

bool MergeReport::Drain() {
    const auto size = static_cast<std::int64_t>(pending_.size());
    // Once a write comes up short, the || skips every later Write, so the file is left alone until
    // Finish reports the failure. The buffer is cleared either way.
    failed_ = failed_ || files_.Write(file_, pending_.data(), size) != size;
    pending_.clear();
    return !failed_;
}

void MergeReport::Row(const MergeRow& row) {
    // Rows are gathered into sources_ only for HTML and None. For CSV and JSON, sources() stays
    // empty.
    if (format_ == Format::Html || format_ == Format::None) {
        sources_.Add(row);
        return;
    }
    const std::string timecode = TimecodeText(row.timecode);
    const std::string recorded = RecordedText(row.recorded);
    if (format_ == Format::Json) {
        nlohmann::ordered_json j;
        j["place"] = row.place;
        j["timecode"] = TextOrNull(timecode);
        j["recording_time"] = TextOrNull(recorded);
        j["base_pass"] = row.basePass;
        j["copies"] = row.copies;
        j["blocks_replaced"] = ReplacedTotal(row);
        j["replaced_from"] = ReplacedText(row);
        j["damaged_blocks_left"] = row.damagedLeft;
        // Every row but the first is preceded by a comma, so the array never ends with one.
        Put(firstRow_ ? "\n" : ",\n");
        Put(j.dump());
    } else {
        char line[256];
        // The columns follow the header written in Open.
        std::snprintf(line, sizeof line, "%lld,%s,%s,%d,%d,%d,%s,%d\n",
                      static_cast<long long>(row.place), timecode.c_str(), recorded.c_str(),
                      row.basePass, row.copies, ReplacedTotal(row), ReplacedText(row).c_str(),
                      row.damagedLeft);
        Put(line);
    }
    firstRow_ = false;
}

std::string MergeReport::Finish(const MergeSummary& s) {
    if (format_ == Format::None) {
        return {};
    }
    if (format_ == Format::Html) {
        // The HTML page is built in one piece here from the summary and the stretches gathered by
        // Row.
        Put(MergeHtmlOf(s, sources_));
    } else if (format_ == Format::Json) {
        // Closes the frames array, then adds the summary and recapture keys, ending the object
        // begun in Open.
        Put("\n],\"summary\":");
        Put(MergeSummaryJson(s).dump());
        Put(",\"recapture\":");
        Put(RecaptureJson(s).dump());
        Put("}\n");
    } else {
        // After the frame rows, the CSV holds three more sections, each after a blank line and a
        // title: summary as key,value lines plus a pass_frames line per pass, then stretches and
        // recapture, each with its own header.
        Put("\nsummary\n");
        const std::pair<const char*, std::int64_t> figures[] = {
            {"frames", s.frames},
            {"matched", s.matched},
            {"only_in_one_pass", s.onlyOne},
            {"repaired_whole", s.repairedWhole},
            {"repaired_by_block", s.repairedByBlock},
            {"still_damaged", s.stillDamaged},
            {"missing_between_matched", s.missingBetween},
            {"blocks_replaced", s.blocksReplaced},
            {"repeated_dropped", s.repeatedDropped},
            {"placed_by_count", s.placedByCount}};
        for (const auto& [key, value] : figures) {
            Put(std::string(key) + ',' + std::to_string(value) + '\n');
        }
        for (const PassSummary& pass : s.passes) {
            Put("pass_frames," + std::to_string(pass.frames) + ',' + CsvField(pass.input) + '\n');
        }
        Put("\nstretches\nkind,first_place,last_place,pass,lengths\n");
        for (const StretchNote& note : s.stretches) {
            Put(std::string(StretchKindText(note.kind)) + ',' + std::to_string(note.first) + ',' +
                std::to_string(note.last) + ',' +
                (note.pass >= 0 ? std::to_string(note.pass + 1) : std::string()) + ',' +
                LengthsText(note.lengths, ' ') + '\n');
        }
        Put("\nrecapture\nfirst_place,last_place,first_timecode,last_timecode,"
            "first_recording_time,last_recording_time,damaged_blocks\n");
        for (const RecaptureSpan& span : s.recapture) {
            Put(std::to_string(span.first) + ',' + std::to_string(span.last) + ',' +
                TimecodeText(span.firstTimecode) + ',' + TimecodeText(span.lastTimecode) + ',' +
                RecordedText(span.firstRecorded) + ',' + RecordedText(span.lastRecorded) + ',' +
                std::to_string(span.damagedBlocks) + '\n');
        }
    }
    // Flush runs only if the last drain succeeded, while Close is always attempted. Resetting
    // file_ makes the destructor's Discard do nothing.
    const bool written = Drain() && files_.Flush(file_);
    const bool closed = files_.Close(file_);
    file_ = InvalidFile;
    if (!written || !closed) {
        files_.DeleteFile(temporary_);
        return "cannot write " + temporary_ + "; it was deleted";
    }
    // With --force the existing file is deleted first, because RenameNoReplace does not overwrite.
    // Flushing the folder makes the rename durable.
    if (force_ && files_.FileExists(name_)) {
        files_.DeleteFile(name_);
    }
    if (!files_.RenameNoReplace(temporary_, name_) || !files_.FlushFolderOf(name_)) {
        files_.DeleteFile(temporary_);
        return "cannot rename " + temporary_ + " to " + name_;
    }
    return {};
}

std::string MergeHtmlOf(const MergeSummary& s, const MergeSources& sources) {
    HtmlPage page;
    page.merge = true;
    page.title = "Merge of";
    for (std::size_t p = 0; p < s.passes.size(); ++p) {
        // The title joins the pass inputs: "Merge of a.dv + b.dv".
        page.title += (p == 0 ? " " : " + ") + s.passes[p].input;
    }
    for (std::size_t p = 0; p < s.passes.size(); ++p) {
        page.facts.push_back({"pass " + std::to_string(p + 1),
                              s.passes[p].input + ": " + std::to_string(s.passes[p].frames) +
                                  " frames" + (s.passes[p].readFailed ? ", read failed" : "")});
    }
    const std::pair<const char*, std::int64_t> figures[] = {
        {"frames written", s.frames},
        {"in two passes or more", s.matched},
        {"in one pass only", s.onlyOne},
        {"repaired from another pass", s.repairedWhole},
        {"repaired block by block", s.repairedByBlock},
        {"still damaged", s.stillDamaged},
        {"blocks replaced", s.blocksReplaced},
        {"missing between matched frames", s.missingBetween},
        {"repeated frames written once", s.repeatedDropped},
        {"placed by their count", s.placedByCount},
    };
    for (const auto& [label, value] : figures) {
        page.facts.push_back({label, std::to_string(value)});
    }
    for (const SourceStretch& stretch : sources.listed()) {
        // basePass counts from 1. A basePass of 0 wraps to a huge index, which fails the size
        // check, so no input name is added.
        const std::size_t pass = static_cast<std::size_t>(stretch.basePass - 1);
        page.sources.push_back(
            {stretch.first, stretch.last,
             std::to_string(stretch.basePass) +
                 (pass < s.passes.size() ? " (" + s.passes[pass].input + ")" : std::string()),
             TimecodeText(stretch.firstTimecode), TimecodeText(stretch.lastTimecode),
             stretch.blocksFromOthers, stretch.damagedFrames});
    }
    page.sourcesTotal = sources.total();
    for (const RecaptureSpan& span : s.recapture) {
        // Re-capture spans are capped at the same MaxListed as the stretches, and spansTotal keeps
        // the full count.
        if (page.spans.size() == MergeSources::MaxListed) {
            break;
        }
        // The span length is inclusive: places 100 to 149 give 50 frames.
        page.spans.push_back({span.first, span.last, span.last - span.first + 1,
                              TimecodeText(span.firstTimecode), TimecodeText(span.lastTimecode),
                              RecordedText(span.firstRecorded)});
    }
    page.spansTotal = static_cast<std::int64_t>(s.recapture.size());
    return HtmlReportOf(page);
}

void MergeReport::Discard() {
    // Does nothing once the file is closed, so a call after Finish or after an earlier Discard has
    // no effect.
    if (file_ != InvalidFile) {
        files_.Close(file_);
        files_.DeleteFile(temporary_);
        file_ = InvalidFile;
    }
}

// The pass and lengths keys are left out when a note has none, rather than written as null. passes
// comes after stretches in the object.
nlohmann::ordered_json MergeSummaryJson(const MergeSummary& s) {
    nlohmann::ordered_json passes = nlohmann::ordered_json::array();
    for (const PassSummary& pass : s.passes) {
        nlohmann::ordered_json j;
        j["input"] = pass.input;
        j["frames"] = pass.frames;
        j["matched"] = pass.matched;
        j["only_here"] = pass.onlyHere;
        j["repeated_dropped"] = pass.repeated;
        j["read_failed"] = pass.readFailed;
        j["out_of_step"] = OutOfStepJson(pass.outOfStep);
        passes.push_back(std::move(j));
    }
    nlohmann::ordered_json j;
    j["frames"] = s.frames;
    j["matched"] = s.matched;
    j["only_in_one_pass"] = s.onlyOne;
    j["repaired_whole"] = s.repairedWhole;
    j["repaired_by_block"] = s.repairedByBlock;
    j["still_damaged"] = s.stillDamaged;
    j["missing_between_matched"] = s.missingBetween;
    j["blocks_replaced"] = s.blocksReplaced;
    j["repeated_dropped"] = s.repeatedDropped;
    j["placed_by_count"] = s.placedByCount;
    nlohmann::ordered_json stretches = nlohmann::ordered_json::array();
    for (const StretchNote& note : s.stretches) {
        nlohmann::ordered_json n;
        n["kind"] = StretchKindText(note.kind);
        n["first_place"] = note.first;
        n["last_place"] = note.last;
        if (note.pass >= 0) {
            n["pass"] = note.pass + 1;
        }
        if (!note.lengths.empty()) {
            n["lengths"] = note.lengths;
        }
        stretches.push_back(std::move(n));
    }
    j["stretches"] = std::move(stretches);
    j["passes"] = std::move(passes);
    return j;
}

// Returns a JSON array of spans, not an object.
nlohmann::ordered_json RecaptureJson(const MergeSummary& s) {
    nlohmann::ordered_json spans = nlohmann::ordered_json::array();
    for (const RecaptureSpan& span : s.recapture) {
        nlohmann::ordered_json j;
        j["first_place"] = span.first;
        j["last_place"] = span.last;
        j["first_timecode"] = TextOrNull(TimecodeText(span.firstTimecode));
        j["last_timecode"] = TextOrNull(TimecodeText(span.lastTimecode));
        j["first_recording_time"] = TextOrNull(RecordedText(span.firstRecorded));
        j["last_recording_time"] = TextOrNull(RecordedText(span.lastRecorded));
        j["damaged_blocks"] = span.damagedBlocks;
        spans.push_back(std::move(j));
    }
    return spans;
}

std::string SummaryText(const MergeSummary& s) {
    std::string text;
    // One line per pass, then the totals line. The repeated-frames line appears only when some
    // frames were dropped.
    for (std::size_t p = 0; p < s.passes.size(); ++p) {
        text += "pass " + std::to_string(p + 1) + ": " + std::to_string(s.passes[p].frames) +
                " frames, " + std::to_string(s.passes[p].onlyHere) + " only here  " +
                s.passes[p].input + '\n';
    }
    text += std::to_string(s.frames) + " frames written: " + std::to_string(s.matched) +
            " matched, " + std::to_string(s.onlyOne) + " only in one pass; " +
            std::to_string(s.repairedWhole) + " repaired whole, " +
            std::to_string(s.repairedByBlock) + " repaired by block (" +
            std::to_string(s.blocksReplaced) + " blocks), " + std::to_string(s.stillDamaged) +
            " still damaged; " + std::to_string(s.missingBetween) +
            " missing from every pass between matched frames\n";
    if (s.repeatedDropped > 0) {
        text += std::to_string(s.repeatedDropped) +
                " repeated frames dropped (a pass held the same frame twice in a row)\n";
    }
    for (const StretchNote& note : s.stretches) {
        const std::string places =
            "frames " + std::to_string(note.first) + "-" + std::to_string(note.last);
        switch (note.kind) {
        case StretchNote::Kind::ByCount:
            text += places + ": no picture or timecode to match by; the passes matched by "
                             "their count from the frames around\n";
            break;
        case StretchNote::Kind::LengthsDiffer:
            text += places + ": the passes hold this stretch in other lengths (" +
                    LengthsText(note.lengths, ' ') + "); the longest was kept\n";
            break;
        case StretchNote::Kind::MatchesNothing:
            // note.pass counts from 0 and is shown from 1.
            text += places + ": only in pass " + std::to_string(note.pass + 1) +
                    ", matching nothing the other passes hold there (another recording?)\n";
            break;
        }
    }
    return text;
}

std::string RecaptureText(const MergeSummary& s) {
    std::string text;
    // One line per re-capture span. A merge with no spans gives an empty string.
    for (const RecaptureSpan& span : s.recapture) {
        text += "re-capture: frames " + std::to_string(span.first) + "-" +
                std::to_string(span.last) + "  timecode " + TimecodeText(span.firstTimecode) + "-" +
                TimecodeText(span.lastTimecode) + "  recorded " + RecordedText(span.firstRecorded) +
                "  (" + std::to_string(span.damagedBlocks) + " blocks damaged in every pass)\n";
    }
    return text;
}
