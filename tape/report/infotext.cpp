/*
 * Writes the info command's text output: a block of labelled lines per examined file, then that
 * file's damage and container text, and the per-frame CSV used with --frames. WriteInfoText is the
 * entry point. It hands the file block to WriteFileText, which stops early for files with an error
 * or 525/60 files, and it calls the damage and container writers only for files without an error.
 * Every list goes through ListLines, which shows at most ListedInText entries and counts the rest.
 * CSV rows follow InfoCsvHeader's column order, with the damage columns appended last.
 */
#include "tape/report/infotext.h"

#include "tape/report/containerreport.h"
#include "tape/report/damagereport.h"
#include "tape/report/examinetext.h"
#include "tape/report/warningreport.h"

// Always quotes, doubling each embedded quote: a"b becomes "a""b" and an empty text becomes "".
// The CsvField in mergereport.cpp, by contrast, quotes only when it must.
std::string CsvField(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}

// The columns must stay in the order WriteInfoCsvRow prints them. Nothing here puts a comma
// between frame_test and the damage columns.
std::string InfoCsvHeader() {
    return std::string("file,frame,offset,timecode,aspect,display_mode,recording_date,"
                       "recording_time,frame_test") +
           DamageCsvHeader() + "\n";
}

// `file` goes out as given, so the caller passes it through CsvField first. An absent timecode
// gives an empty field, and an aspect of None empties both the aspect and display_mode fields. The
// temporaries from to_string and TimecodeText last until Printf returns.
void WriteInfoCsvRow(ReportSink& out, const std::string& file, const FrameRow& row) {
    const dv::FrameFacts& f = row.facts;
    out.Printf("%s,%lld,%lld,%s,%s,%s,%s,%s,%s", file.c_str(),
               static_cast<long long>(row.place.frame), static_cast<long long>(row.place.offset),
               f.timecode.present ? TimecodeText(f.timecode).c_str() : "",
               f.aspect == dv::Aspect::None ? "" : AspectText(f.aspect),
               f.aspect == dv::Aspect::None ? "" : std::to_string(f.displayMode).c_str(),
               DateText(f.date).c_str(), TimeText(f.time).c_str(),
               row.passesTest ? "pass" : "fail");
    // The damage columns follow frame_test, and the newline ends the row after them.
    WriteDamageCsv(out, row.damage);
    out.Write("\n");
}

namespace {

// --- Text ----------------------------------------------------------------------------------

constexpr int ListedInText = 50; // entries of each list shown; the rest counted

// Pads the label to 19 columns after a two-space indent, so the values of a block line up.
void Line(ReportSink& out, const char* label, const std::string& value) {
    out.Printf("  %-19s %s\n", label, value.c_str());
}

// Prints the count from list.total ("none" for zero), then at most ListedInText items, then a tail
// line counted from total rather than from the items held. With a total of 73 it shows 50 entries
// and "... and 23 more".
template <typename T, typename F>
void ListLines(ReportSink& out, const char* label, const Listed<T>& list, F&& text) {
    Line(out, label, list.total == 0 ? "none" : std::to_string(list.total));
    int shown = 0;
    for (const T& entry : list.items) {
        // The post-increment breaks on the 51st item, after 50 have been printed.
        if (shown++ == ListedInText) {
            break;
        }
        out.Printf("    %s\n", text(entry).c_str());
    }
    if (list.total > ListedInText) {
        out.Printf("    ... and %lld more\n", static_cast<long long>(list.total - ListedInText));
    }
}

// A frame's place, e.g. "frame 12 at byte 1440000".
std::string At(const FramePlace& p) {
    return "frame " + std::to_string(p.frame) + " at byte " + std::to_string(p.offset);
}

void WriteFileText(ReportSink& out, const FileReport& r, const std::vector<TapeWarning>& warnings,
                   std::int64_t warningCount) {
    if (!r.error.empty()) {
        return; // told once, on stderr
    }
    out.Printf("%s\n", r.name.c_str());
    Line(out, "read as:", r.searched ? "searched for frames" : "raw DV, frame by frame");
    Line(out, "size:", std::to_string(r.size) + " bytes");
    // A 525/60 file gets only this line. The frame, timecode and recording lines below are
    // skipped.
    if (r.system525) {
        Line(out, "system:",
             "525/60 DV, which Reeltune does not change: " + std::to_string(r.ntscFrames) +
                 " whole frames of 120000 bytes");
        return;
    }
    Line(out, "whole frames:", std::to_string(r.frames));
    // Raw files are not searched, so 525/60 frames are never counted in them. That is why "none"
    // is kept for a searched file that found zero.
    Line(out, "525/60 frames:",
         !r.searched         ? "not looked for in a raw file"
         : r.ntscFrames == 0 ? "none"
                             : std::to_string(r.ntscFrames) + " seen, skipped");
    Line(out, "outside frames:", std::to_string(r.bytesOutside) + " bytes");
    // Searched files list damaged byte stretches, and raw files list the frames that fail the
    // frame test.
    if (r.searched) {
        ListLines(out, "damaged stretches:", r.damaged, [](const ByteRange& s) {
            // The end of a ByteRange is exclusive: start 100 and end 200 print "bytes 100-199 (100
            // bytes)".
            return "bytes " + std::to_string(s.start) + "-" + std::to_string(s.end - 1) + " (" +
                   std::to_string(s.end - s.start) + " bytes)";
        });
    } else {
        ListLines(out, "fail frame test:", r.failedTest, At);
    }
    if (!warnings.empty()) {
        // The warnings are copied into a Listed so ListLines can cap them. The total is then
        // replaced by warningCount, so the tail line also counts warnings that were never kept in
        // the vector.
        Listed<TapeWarning> outOfStep;
        for (const TapeWarning& w : warnings) {
            outOfStep.Add(w);
        }
        outOfStep.total = warningCount;
        ListLines(out, "out of step:", outOfStep, [](const TapeWarning& w) {
            // The last byte is inclusive: offset 500 with 20 bytes prints "bytes 500-519".
            return "bytes " + std::to_string(w.offset) + "-" +
                   std::to_string(w.offset + w.bytes - 1) + " (" + std::to_string(w.bytes) +
                   " bytes) passed by to the next whole frame";
        });
        out.Write("    (read on from the next whole frame each time; a fix stops at such a "
                  "place, --restore salvages every whole frame)\n");
    }
    Line(out, "timecode:",
         r.firstTimecode.present
             ? TimecodeText(r.firstTimecode) + " to " + TimecodeText(r.lastTimecode)
             : std::string("none"));
    // This appears only when some timecode exists. A file with none has already said so on the
    // timecode line.
    if (r.framesWithoutTimecode > 0 && r.firstTimecode.present) {
        Line(out, "without timecode:", std::to_string(r.framesWithoutTimecode) + " frames");
    }
    ListLines(out, "timecode breaks:", r.breaks, [](const TimecodeBreak& b) {
        return At(b.place) + ": expected " + TimecodeCountText(b.expected) + ", found " +
               TimecodeText(b.found);
    });
    ListLines(out, "aspect ranges:", r.aspects, [](const AspectRange& a) {
        std::string shape = AspectText(a.aspect);
        if (a.aspect != dv::Aspect::None) {
            shape += " (display mode " + std::to_string(a.displayMode) + ")";
        }
        return "frames " + std::to_string(a.firstFrame) + "-" + std::to_string(a.lastFrame) + ": " +
               shape;
    });
    const std::string first = RecordingText(r.firstFrame);
    const std::string last = RecordingText(r.lastFrame);
    // "none" appears when there are no frames or when neither end frame has recording text.
    Line(out, "recorded:",
         r.frames == 0 || (first == "none" && last == "none")
             ? std::string("none")
             : first + " (first frame), " + last + " (last frame)");
    ListLines(out, "recording jumps:", r.jumps, [](const RecordingJump& j) {
        return At(j.place) + ": " + RecordingText(j.from) + " to " + RecordingText(j.to) + " (" +
               (j.seconds > 0 ? "+" : "") + std::to_string(j.seconds) + " s)";
    });
}

} // namespace

void WriteInfoText(ReportSink& out, const ExamineOutcome& o) {
    WriteFileText(out, o.report, o.warnings, o.warningCount);
    // Damage and container text are written only for files that were read without error, matching
    // WriteFileText's early return.
    if (o.report.error.empty()) {
        WriteDamageText(out, o.damage);
        WriteContainerText(out, o.container, o.report);
    }
}
