/*
 * Renders an HtmlPage into one self-contained HTML string. The string holds the inline style
 * sheet, a facts table and an optional SVG timeline, then either the takes table with base64 PNG
 * thumbnails or, for a merge, the sources table, and last the spans table. The timeline's viewBox
 * is one unit per frame wide and TimelineHeight units tall, stretched to the page width. PutRow
 * draws the four damage rows as runs of rectangles classed by severity, and PutMarks draws one
 * strip of vertical lines for each mark kind beneath them. Texts from the page's fields pass
 * through Escaped before they enter the markup.
 */
#include "tape/report/htmlreport.h"

#include "tape/report/pngimage.h"

#include <array>

namespace {

// The timeline's rows, top to bottom, in the SVG's own units: a frame is one unit wide.
struct TimelineRow {
    const char* id;
    const char* label;
    // y and height are in viewBox units, counted down from the top of the SVG.
    int y;
    int height;
};
// The rows cover y 0–10, 11–21, 24–31 and 32–39. A one-unit gap separates the two heads, and a
// three-unit gap separates video from audio. The background rect in PutTimeline ends at y 40, just
// above MarksY.
constexpr std::array<TimelineRow, 4> TimelineRows = {{
    {"video-even", "video, even sequences", 0, 10},
    {"video-odd", "video, odd sequences", 11, 10},
    {"audio-even", "audio, even sequences", 24, 7},
    {"audio-odd", "audio, odd sequences", 32, 7},
}};
constexpr int MarksY = 41; // below them, a row of marks for each kind
constexpr int MarkRowHeight = 2;
// 41 + 4 × 2 = 49 units: the damage rows, then one 2-unit strip for each of the four mark kinds.
constexpr int TimelineHeight = MarksY + 4 * MarkRowHeight;

struct MarkKind {
    FrameMarkFlag flag;
    const char* cssClass;
    const char* label;
};
// The order here sets each kind's strip: take starts at y 41, timecode breaks at 43, recording
// jumps at 45 and aspect changes at 47. cssClass selects the stroke colour rule in Style.
constexpr std::array<MarkKind, 4> MarkKinds = {{
    {MarkTakeStart, "take", "take starts"},
    {MarkTimecodeBreak, "tc", "timecode break"},
    {MarkRecordingJump, "rec", "recording jump"},
    {MarkAspectChange, "aspect", "aspect change"},
}};

constexpr const char* Style = R"(body{font-family:sans-serif;margin:1.5em;color:#222}
h1{font-size:1.4em}h2{font-size:1.1em;margin-top:1.5em}
table{border-collapse:collapse}td,th{border:1px solid #bbb;padding:2px 8px;text-align:left}
td.n{text-align:right}#timeline{border:1px solid #888;background:#fff}
.bg{fill:#e8f3e8}.s1{fill:#f4d03f;stroke:#f4d03f}.s2{fill:#f39c12;stroke:#f39c12}
.s3{fill:#e74c3c;stroke:#e74c3c}.s4{fill:#7b241c;stroke:#7b241c}
rect[class^=s]{stroke-width:1px;vector-effect:non-scaling-stroke}
line{stroke-width:1px;vector-effect:non-scaling-stroke}
.take{stroke:#1f4e99}.tc{stroke:#8e44ad}.rec{stroke:#117a65}.aspect{stroke:#555}
.key span{display:inline-block;width:1em;height:1em;vertical-align:middle;margin:0 .3em 0 1em}
)";

// Replaces &, <, > and the double quote. Apostrophes pass through unchanged, since every attribute
// written in this file is double-quoted.
std::string Escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

int SeverityInt(int damaged, int total) {
    // The severity becomes the suffix of a rect's class, so PutRow can only colour values that
    // have a matching sN rule in Style. A severity of 0 draws no rect.
    return static_cast<int>(SeverityOf(damaged, total));
}

int DamageOf(const FrameMark& mark, std::size_t row) {
    // The row index follows TimelineRows. Video rows are measured against VideoBlocksPerHead and
    // audio rows against AudioBlocksPerHead. Any index above 2 reads audioOdd.
    switch (row) {
    case 0:
        return SeverityInt(mark.videoEven, VideoBlocksPerHead);
    case 1:
        return SeverityInt(mark.videoOdd, VideoBlocksPerHead);
    case 2:
        return SeverityInt(mark.audioEven, AudioBlocksPerHead);
    default:
        return SeverityInt(mark.audioOdd, AudioBlocksPerHead);
    }
}

// One rectangle for each run of frames of one severity, so that a long tape stays a page
// of a few hundred kilobytes; frame f is the unit from x = f.
void PutRow(std::string& out, const FrameTimeline& timeline, std::size_t row) {
    const TimelineRow& r = TimelineRows[row];
    out += "<g id=\"" + std::string(r.id) + "\"><title>" + r.label + "</title>";
    const std::int64_t frames = timeline.Frames();
    std::int64_t start = 0;
    // Say the severities are 0,0,2,2,2,1. The first run of zeros draws nothing and leaves the
    // background showing. Then come rect s2 at x 2 with width 3, and rect s1 at x 5 with width 1.
    // Each rect's width is its run of frames.
    while (start < frames) {
        const int severity = DamageOf(timeline.At(start), row);
        std::int64_t end = start + 1;
        while (end < frames && DamageOf(timeline.At(end), row) == severity) {
            ++end;
        }
        if (severity != 0) {
            out += "<rect class=\"s" + std::to_string(severity) + "\" x=\"" +
                   std::to_string(start) + "\" width=\"" + std::to_string(end - start) + "\" y=\"" +
                   std::to_string(r.y) + "\" height=\"" + std::to_string(r.height) + "\"/>";
        }
        start = end;
    }
    out += "</g>\n";
}

// Every frame is scanned once per kind, so the timeline is walked four times. A frame carrying
// several flags gets a line in each matching strip. y advances by MarkRowHeight after each kind,
// so the strips stack from MarksY down.
void PutMarks(std::string& out, const FrameTimeline& timeline) {
    int y = MarksY;
    for (const MarkKind& kind : MarkKinds) {
        out += "<g class=\"" + std::string(kind.cssClass) + "\"><title>" + kind.label + "</title>";
        for (std::int64_t f = 0; f < timeline.Frames(); ++f) {
            if ((timeline.At(f).flags & kind.flag) != 0) {
                const std::string x = std::to_string(f);
                out += "<line x1=\"" + x + "\" x2=\"" + x + "\" y1=\"" + std::to_string(y) +
                       "\" y2=\"" + std::to_string(y + MarkRowHeight) + "\"/>";
            }
        }
        out += "</g>\n";
        y += MarkRowHeight;
    }
}

void PutTimeline(std::string& out, const FrameTimeline& timeline) {
    const std::string frames = std::to_string(timeline.Frames());
    // The viewBox is as wide as the frame count, and the height is fixed at 192 px.
    // preserveAspectRatio none stretches the whole tape to the page width. data-frames repeats the
    // frame count on the element. The background covers only the damage rows (height MarksY − 1 =
    // 40), so the mark strips stay on the SVG's white.
    out += "<h2>Timeline</h2>\n<svg id=\"timeline\" xmlns=\"http://www.w3.org/2000/svg\" "
           "viewBox=\"0 0 " +
           frames + " " + std::to_string(TimelineHeight) +
           "\" preserveAspectRatio=\"none\" width=\"100%\" height=\"192\" data-frames=\"" + frames +
           "\">\n<rect class=\"bg\" x=\"0\" y=\"0\" width=\"" + frames + "\" height=\"" +
           std::to_string(MarksY - 1) + "\"/>\n";
    for (std::size_t row = 0; row < TimelineRows.size(); ++row) {
        PutRow(out, timeline, row);
    }
    PutMarks(out, timeline);
    out += "</svg>\n<p class=\"key\">Rows, top to bottom: video of the even and the odd DIF "
           "sequences (the two heads), then their audio. Damaged blocks:"
           "<span class=\"bg\" style=\"background:#e8f3e8\"></span>none"
           "<span style=\"background:#f4d03f\"></span>up to 1 %"
           "<span style=\"background:#f39c12\"></span>up to 10 %"
           "<span style=\"background:#e74c3c\"></span>up to 50 %"
           "<span style=\"background:#7b241c\"></span>more. Lines below: takes (blue), "
           "timecode breaks (purple), recording jumps (green), aspect changes (grey).</p>\n";
}

// Number cells get class n, which Style right-aligns. Every cell's text is escaped here, so
// callers pass raw text.
void PutCell(std::string& out, const std::string& text, bool number = false) {
    out += number ? "<td class=\"n\">" : "<td>";
    out += Escaped(text) + "</td>";
}

void PutTakes(std::string& out, const std::vector<TakeRow>& takes) {
    out += "<h2>Takes</h2>\n<table id=\"takes\"><tr><th>take</th><th>first frame</th>"
           "<th>frames</th><th>first timecode</th><th>recorded</th><th>starts for</th>"
           "<th>first frame</th></tr>\n";
    // The second "first frame" heading is the picture column. Its cell is written even without a
    // thumbnail, so the row keeps seven cells.
    for (const TakeRow& t : takes) {
        out += "<tr>";
        PutCell(out, std::to_string(t.number), true);
        PutCell(out, std::to_string(t.firstFrame), true);
        PutCell(out, std::to_string(t.frames), true);
        PutCell(out, t.firstTimecode);
        PutCell(out, t.recorded);
        PutCell(out, t.reasons);
        out += "<td>";
        if (t.hasThumbnail) {
            // The thumbnail's RGB pixels are encoded to PNG and then base64 into a data URI, so
            // the picture sits inside the page itself. Width and height come from the dv thumbnail
            // constants.
            out +=
                "<img width=\"" + std::to_string(dv::ThumbnailWidth) + "\" height=\"" +
                std::to_string(dv::ThumbnailHeight) + "\" alt=\"frame " +
                std::to_string(t.firstFrame) + "\" src=\"data:image/png;base64," +
                Base64(PngOfRgb(t.thumbnail.rgb.data(), dv::ThumbnailWidth, dv::ThumbnailHeight)) +
                "\">";
        }
        out += "</td></tr>\n";
    }
    out += "</table>\n";
}

void PutSources(std::string& out, const HtmlPage& page) {
    out += "<h2>Where each stretch comes from</h2>\n<table id=\"sources\"><tr><th>first "
           "frame</th><th>last frame</th><th>pass</th><th>timecode</th><th>blocks from the "
           "other passes</th><th>frames still damaged</th></tr>\n";
    for (const HtmlSource& s : page.sources) {
        out += "<tr>";
        PutCell(out, std::to_string(s.firstFrame), true);
        PutCell(out, std::to_string(s.lastFrame), true);
        PutCell(out, s.pass);
        PutCell(out, s.firstTimecode + " to " + s.lastTimecode);
        PutCell(out, std::to_string(s.blocksFromOthers), true);
        PutCell(out, std::to_string(s.damagedFrames), true);
        out += "</tr>\n";
    }
    out += "</table>\n";
    // Only the listed stretches are rows. With sourcesTotal 120 and 100 listed, the note reads "20
    // more stretches not listed."
    const auto listed = static_cast<std::int64_t>(page.sources.size());
    if (page.sourcesTotal > listed) {
        out += "<p>" + std::to_string(page.sourcesTotal - listed) +
               " more stretches not listed.</p>\n";
    }
}

void PutSpans(std::string& out, const HtmlPage& page) {
    // On a merge page the same span table is headed as what to capture again.
    out += page.merge ? "<h2>To capture again</h2>\n" : "<h2>Damaged spans</h2>\n";
    out += "<table id=\"spans\"><tr><th>first frame</th>"
           "<th>last frame</th><th>damaged frames</th><th>timecode</th><th>recorded</th>"
           "</tr>\n";
    for (const HtmlSpan& s : page.spans) {
        out += "<tr>";
        PutCell(out, std::to_string(s.firstFrame), true);
        PutCell(out, std::to_string(s.lastFrame), true);
        PutCell(out, std::to_string(s.damagedFrames), true);
        PutCell(out, s.firstTimecode + " to " + s.lastTimecode);
        PutCell(out, s.recorded);
        out += "</tr>\n";
    }
    out += "</table>\n";
    // The same rule as for sources: the note appears only when spansTotal exceeds the rows
    // written.
    const auto listed = static_cast<std::int64_t>(page.spans.size());
    if (page.spansTotal > listed) {
        out += "<p>" + std::to_string(page.spansTotal - listed) + " more spans not listed.</p>\n";
    }
}

} // namespace

std::string HtmlReportOf(const HtmlPage& page) {
    // The title is escaped both in the head and in the h1. The facts table opens right after the
    // h1, with one th label and one td value per fact.
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
                      "<title>Reeltune report: " +
                      Escaped(page.title) + "</title>\n<style>" + Style +
                      "</style></head>\n<body>\n<h1>" + Escaped(page.title) +
                      "</h1>\n<table "
                      "id=\"facts\">\n";
    for (const HtmlFact& fact : page.facts) {
        out += "<tr><th>" + Escaped(fact.label) + "</th>";
        PutCell(out, fact.value);
        out += "</tr>\n";
    }
    out += "</table>\n";
    // A null timeline pointer leaves out the whole timeline section, key included.
    if (page.timeline != nullptr) {
        PutTimeline(out, *page.timeline);
    }
    // A merge page shows sources in place of takes. Spans follow in either case.
    if (page.merge) {
        PutSources(out, page);
    } else {
        PutTakes(out, page.takes);
    }
    PutSpans(out, page);
    out += "<p>Written by Reeltune.</p>\n</body></html>\n";
    return out;
}
