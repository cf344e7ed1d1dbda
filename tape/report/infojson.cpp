/*
 * Writes the info command's JSON straight to a ReportSink, piece by piece, so that each frame row
 * goes out as soon as Row is called. The rest of each file's object is built with
 * nlohmann::ordered_json by InfoFileJson and then spliced in. Begin, BeginFile, Row for each
 * frame, EndFile and End are expected in that order. firstFile_, firstRow_ and rows_ record where
 * commas and the close of frame_rows belong. With lines_ set, each file becomes one compact JSON
 * object on a line of its own and no enclosing document is written. Otherwise a single indented
 * document holds a files array, followed by the batch summary and exit code.
 */
#include "tape/report/infojson.h"

#include "tape/report/containerreport.h"
#include "tape/report/examinetext.h"
#include "tape/report/warningreport.h"

#include <cinttypes>
#include <cstdio>

using nlohmann::ordered_json;

namespace {

// Must equal the indent Members dumps with, so that spliced members line up with the hand-written
// lines.
constexpr int Indent = 2;
constexpr int FileDepth = 2; // a file object of the document stands inside `files`

// Names need not be UTF-8; what is not shows as the replacement character.
std::string Dump(const ordered_json& j, int indent = -1) {
    // An indent of -1 gives compact output on one line, which the lines mode relies on.
    return j.dump(indent, ' ', false, ordered_json::error_handler_t::replace);
}

std::string Spaces(int depth) {
    return std::string(static_cast<std::size_t>(depth * Indent), ' ');
}

// A new line, indented to `depth`.
void NewLine(ReportSink& sink, int depth) {
    sink.Write("\n");
    sink.Write(Spaces(depth));
}

// An object's members, without its braces, each line indented to `depth`.
std::string Members(const ordered_json& object, int depth) {
    // For {"a":1,"b":2}, the dump is "{\n  \"a\": 1,\n  \"b\": 2\n}". Starting at index 2 skips
    // "{\n", and stopping two characters short drops "\n}". Each line already has one level from
    // the dump, so depth − 1 levels of margin bring it to `depth`. An empty object yields only the
    // margin.
    const std::string text = Dump(object, Indent);
    const std::string margin = Spaces(depth - 1);
    std::string out = margin;
    // Between the opening "{\n" and the closing "\n}".
    for (std::size_t i = 2; i + 2 < text.size(); ++i) {
        out += text[i];
        if (text[i] == '\n') {
            out += margin;
        }
    }
    return out;
}

ordered_json OrNull(const std::string& text) {
    // Empty text and the text "none" both become JSON null.
    return text.empty() || text == "none" ? ordered_json(nullptr) : ordered_json(text);
}

ordered_json RecordingJson(const dv::FrameFacts& facts) {
    return {{"date", OrNull(DateText(facts.date))}, {"time", OrNull(TimeText(facts.time))}};
}

template <typename T, typename F> ordered_json ListJson(const Listed<T>& list, F&& item) {
    // Only the listed items go in. The matching *_count member beside each list carries the total.
    ordered_json items = ordered_json::array();
    for (const T& entry : list.items) {
        items.push_back(item(entry));
    }
    return items;
}

ordered_json PlaceJson(const FramePlace& p) {
    return {{"frame", p.frame}, {"offset", p.offset}};
}

// A JSON string of a short text the program made itself (no escaping needed), or null.
const char* Quoted(const std::string& text, char* out, std::size_t size) {
    if (text.empty() || text == "none") {
        return "null";
    }
    // Each call fills the caller's own buffer and returns it, so Row needs a separate buffer for
    // each field, as all of them are passed to one Printf together.
    std::snprintf(out, size, "\"%s\"", text.c_str());
    return out;
}

} // namespace

ordered_json InfoFileJson(const ExamineOutcome& o) {
    const FileReport& r = o.report;
    // A report with an error yields only result and message. None of the other members appear.
    if (!r.error.empty()) {
        return {{"result", "failed"}, {"message", r.error}};
    }
    ordered_json j;
    j["result"] = "completed";
    j["message"] = nullptr;
    j["read"] = r.searched ? "searched" : "raw";
    j["system"] = r.system525 ? "525/60" : "625/50";
    j["size"] = r.size;
    j["frames"] = r.frames;
    // The 525 frame count means something only for a searched read or a 525/60 file. Otherwise it
    // is null.
    j["ntsc_525_frames"] =
        r.searched || r.system525 ? ordered_json(r.ntscFrames) : ordered_json(nullptr);
    j["bytes_outside_frames"] = r.bytesOutside;
    j["damaged_stretch_count"] = r.damaged.total;
    j["damaged_stretches"] = ListJson(r.damaged, [](const ByteRange& s) {
        return ordered_json{{"start", s.start}, {"end", s.end}, {"bytes", s.end - s.start}};
    });
    j["frame_test_failure_count"] = r.failedTest.total;
    j["frame_test_failures"] = ListJson(r.failedTest, PlaceJson);
    j["out_of_step_count"] = o.warningCount;
    j["out_of_step"] = OutOfStepJson(o.warnings);
    j["timecode"] = {{"first", OrNull(TimecodeText(r.firstTimecode))},
                     {"last", OrNull(TimecodeText(r.lastTimecode))},
                     {"frames_without", r.framesWithoutTimecode}};
    j["timecode_break_count"] = r.breaks.total;
    j["timecode_breaks"] = ListJson(r.breaks, [](const TimecodeBreak& b) {
        return ordered_json{{"frame", b.place.frame},
                            {"offset", b.place.offset},
                            {"expected", TimecodeCountText(b.expected)},
                            {"found", TimecodeText(b.found)}};
    });
    j["aspect"] = ListJson(r.aspects, [](const AspectRange& a) {
        const bool none = a.aspect == dv::Aspect::None;
        return ordered_json{
            {"first_frame", a.firstFrame},
            {"last_frame", a.lastFrame},
            {"aspect", OrNull(AspectText(a.aspect))},
            {"display_mode", none ? ordered_json(nullptr) : ordered_json(a.displayMode)}};
    });
    // Without frames, there are no first or last frame facts to show, so both become null.
    if (r.frames > 0) {
        j["recording"] = {{"first", RecordingJson(r.firstFrame)},
                          {"last", RecordingJson(r.lastFrame)}};
    } else {
        j["recording"] = {{"first", nullptr}, {"last", nullptr}};
    }
    j["recording_jump_count"] = r.jumps.total;
    j["recording_jumps"] = ListJson(r.jumps, [](const RecordingJump& jump) {
        return ordered_json{{"frame", jump.place.frame},
                            {"offset", jump.place.offset},
                            {"from", RecordingText(jump.from)},
                            {"to", RecordingText(jump.to)},
                            {"seconds", jump.seconds}};
    });
    j["container"] = ContainerInfoJson(o.container, r);
    j["damage"] = DamageJson(o.damage);
    return j;
}

void InfoJson::Begin() {
    // The lines mode has no enclosing document, so nothing is written up front. Otherwise the
    // document opens with command and version and leaves the files array open.
    if (!lines_) {
        sink_.Write("{\n");
        sink_.Write(Members({{"command", "info"}, {"version", REELTUNE_VERSION}}, 1));
        sink_.Write(",\n  \"files\": [");
    }
}

void InfoJson::BeginFile(const std::string& name, bool frames) {
    // firstRow_ is reset for every file. The file's object and its frame_rows array are left open
    // for Row and EndFile to continue.
    rows_ = frames;
    firstRow_ = true;
    if (lines_) {
        sink_.Write("{\"command\":\"info\",\"version\":\"" REELTUNE_VERSION "\",\"input\":");
        sink_.Write(Dump(ordered_json(name)));
        if (frames) {
            sink_.Write(",\"frame_rows\":[");
        }
        return;
    }
    // A comma goes before every file but the first.
    sink_.Write(firstFile_ ? "" : ",");
    NewLine(sink_, FileDepth);
    sink_.Write("{");
    NewLine(sink_, FileDepth + 1);
    sink_.Write("\"input\": ");
    sink_.Write(Dump(ordered_json(name)));
    if (frames) {
        sink_.Write(",");
        NewLine(sink_, FileDepth + 1);
        sink_.Write("\"frame_rows\": [");
    }
    firstFile_ = false;
}

// One row as the CSV has it, with the same names; no allocation, for a tape of a million frames.
void InfoJson::Row(const FrameRow& row, const dv::FrameDamage& damage) {
    const dv::FrameFacts& f = row.facts;
    char timecode[24], aspect[16], date[24], time[24], mode[8];
    // The display mode is printed as text only to use it in place of null when an aspect is
    // present.
    std::snprintf(mode, sizeof mode, "%d", f.displayMode);
    // The indented mode starts its first row with "\n" and later rows with ",\n", indenting each
    // by eight spaces. The lines mode uses "" and then ",". The row's object stays open so
    // WriteDamageJson can append its members before the closing brace.
    const char* lead = lines_ ? (firstRow_ ? "" : ",") : (firstRow_ ? "\n" : ",\n");
    sink_.Printf("%s%s{\"frame\":%" PRId64 ",\"offset\":%" PRId64
                 ",\"timecode\":%s,\"aspect\":%s,\"display_mode\":%s,\"recording_date\":%s,"
                 "\"recording_time\":%s,\"frame_test\":\"%s\"",
                 lead, lines_ ? "" : "        ", row.place.frame, row.place.offset,
                 Quoted(TimecodeText(f.timecode), timecode, sizeof timecode),
                 Quoted(AspectText(f.aspect), aspect, sizeof aspect),
                 f.aspect == dv::Aspect::None ? "null" : mode,
                 Quoted(DateText(f.date), date, sizeof date),
                 Quoted(TimeText(f.time), time, sizeof time), row.passesTest ? "pass" : "fail");
    WriteDamageJson(sink_, damage);
    sink_.Write("}");
    firstRow_ = false;
}

void InfoJson::EndFile(const ExamineOutcome& outcome) {
    // The compact dump begins with "{". Dropping that character lets the rest of the file's
    // members continue the object that BeginFile opened, and the dump's own "}" closes it.
    const ordered_json rest = InfoFileJson(outcome);
    if (lines_) {
        const std::string members = Dump(rest);
        sink_.Write(rows_ ? "]," : ",");
        sink_.Write(std::string_view(members).substr(1)); // past its "{"
        sink_.Write("\n");
    } else {
        // A line break before "]" is written only when rows were written, so a file without rows
        // gets "[]".
        if (rows_ && !firstRow_) {
            NewLine(sink_, FileDepth + 1);
        }
        sink_.Write(rows_ ? "],\n" : ",\n");
        sink_.Write(Members(rest, FileDepth + 1));
        NewLine(sink_, FileDepth);
        sink_.Write("}");
    }
    // Each file is flushed as it ends, so a long batch shows its results one file at a time.
    sink_.Flush();
}

void InfoJson::End(const BatchSummary& summary, int exitCode) {
    // The lines mode has no tail: each file's line is already complete.
    if (lines_) {
        return;
    }
    const ordered_json tail = {{"summary", SummaryJson(summary)}, {"exit_code", exitCode}};
    // With no file written, "[" is closed directly to give an empty array. The summary and exit
    // code then follow as members of the document.
    sink_.Write(firstFile_ ? "],\n" : "\n  ],\n");
    sink_.Write(Members(tail, 1));
    sink_.Write("\n}\n");
    sink_.Flush();
}
