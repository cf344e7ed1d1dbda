/*
 * Writes a file's damage summary for info, as text and as JSON, and one frame's damage as CSV
 * columns or JSON members for --frames. Shares of damaged blocks are taken over all the blocks the
 * counted frames hold, at 1620 video and 108 audio blocks a frame. The text shows the first 50
 * kept spans and counts the rest, while the JSON lists every kept span with the full total beside
 * it. The per-frame writers start each field with a comma, so they append to a row the caller has
 * already begun.
 */
#include "tape/report/damagereport.h"

#include "tape/report/examinetext.h"

using nlohmann::json;

namespace {

constexpr std::int64_t VideoBlocksPerFrame = 1620; // 12 sequences of 135
constexpr std::int64_t AudioBlocksPerFrame = 108;  // 12 sequences of 9
constexpr int SpansInText = 50;

// Zero frames give a share of 0 rather than a division by zero; e.g. 81 concealed blocks over 10
// frames' 16200 video blocks give 0.005.
double Share(std::int64_t part, std::int64_t whole) {
    return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole);
}

json OrNull(const std::string& text) {
    // A timecode or recording text that is empty or "none" becomes JSON null, so an absent value
    // has one form in JSON.
    return text.empty() || text == "none" ? json(nullptr) : json(text);
}

std::string Percent(double share) {
    char text[32];
    // A share is printed as a percentage with three decimals: 0.005 gives "0.500 %".
    std::snprintf(text, sizeof text, "%.3f %%", share * 100);
    return text;
}

} // namespace

json DamageJson(const DamageSummary& s) {
    json spans = json::array();
    for (const DamageSpan& span : s.spans.items) {
        spans.push_back({{"first_frame", span.first.frame},
                         {"last_frame", span.last.frame},
                         {"offset", span.first.offset},
                         {"last_offset", span.last.offset},
                         {"damaged_frames", span.damagedFrames},
                         {"first_timecode", OrNull(TimecodeText(span.firstTimecode))},
                         {"last_timecode", OrNull(TimecodeText(span.lastTimecode))},
                         {"recording", OrNull(RecordingText(span.firstFacts))}});
    }
    // Audio damage adds blocks carrying an error code to blocks suspect for one repeated value;
    // the video error count is a part of the concealed count, not added to it.
    return {{"damaged_frames", s.damagedFrames},
            {"video_blocks_damaged_share",
             Share(s.videoBlocksConcealed, s.frames * VideoBlocksPerFrame)},
            {"audio_blocks_damaged_share",
             Share(s.audioBlocksError + s.audioBlocksSuspect, s.frames * AudioBlocksPerFrame)},
            {"video_blocks_concealed", s.videoBlocksConcealed},
            {"video_blocks_error", s.videoBlocksError},
            {"audio_blocks_error", s.audioBlocksError},
            {"audio_blocks_suspect", s.audioBlocksSuspect},
            {"subcode_disagreements", s.subcodeDisagreements},
            {"damaged_packs", s.damagedPacks},
            {"even_sequence_damaged_blocks", s.evenSequenceDamagedBlocks},
            {"odd_sequence_damaged_blocks", s.oddSequenceDamagedBlocks},
            {"span_count", s.spans.total},
            {"spans", spans}};
}

void WriteDamageText(ReportSink& out, const DamageSummary& s) {
    const auto line = [&out](const char* label, const std::string& value) {
        out.Printf("  %-19s %s\n", label, value.c_str());
    };
    line("damaged frames:", std::to_string(s.damagedFrames) + " of " + std::to_string(s.frames));
    // An undamaged file gets the frame count line alone.
    if (s.damagedFrames == 0) {
        return;
    }
    line("video blocks:", Percent(Share(s.videoBlocksConcealed, s.frames * VideoBlocksPerFrame)) +
                              " concealed (" + std::to_string(s.videoBlocksConcealed) + ", " +
                              std::to_string(s.videoBlocksError) + " of them errors)");
    line("audio blocks:",
         Percent(Share(s.audioBlocksError + s.audioBlocksSuspect, s.frames * AudioBlocksPerFrame)) +
             " damaged (" + std::to_string(s.audioBlocksError) + " error code, " +
             std::to_string(s.audioBlocksSuspect) + " one repeated value)");
    line("subcode:", std::to_string(s.subcodeDisagreements) + " copies disagree, " +
                         std::to_string(s.damagedPacks) + " packs damaged");
    // Damaged blocks are split by whether their DIF sequence is even or odd.
    line("by DIF sequence:", std::to_string(s.evenSequenceDamagedBlocks) + " blocks even, " +
                                 std::to_string(s.oddSequenceDamagedBlocks) + " odd");
    line("damaged spans:", std::to_string(s.spans.total));
    int shown = 0;
    for (const DamageSpan& span : s.spans.items) {
        // The check comes before printing, so exactly 50 spans print, followed by the count beyond
        // them taken from the total rather than the kept items; e.g. 120 spans give "... and 70
        // more".
        if (shown++ == SpansInText) {
            out.Printf("    ... and %lld more\n",
                       static_cast<long long>(s.spans.total - SpansInText));
            break;
        }
        out.Printf(
            "    frames %lld-%lld at byte %lld, %s to %s, recorded %s (%lld damaged)\n",
            static_cast<long long>(span.first.frame), static_cast<long long>(span.last.frame),
            static_cast<long long>(span.first.offset), TimecodeText(span.firstTimecode).c_str(),
            TimecodeText(span.lastTimecode).c_str(), RecordingText(span.firstFacts).c_str(),
            static_cast<long long>(span.damagedFrames));
    }
}

const char* DamageCsvHeader() {
    return ",video_blocks_concealed,video_blocks_error,audio_blocks_error,audio_blocks_suspect,"
           "subcode_disagreements,even_sequence_damaged_blocks,odd_sequence_damaged_blocks,"
           "damaged_packs";
}

// The columns follow DamageCsvHeader's order; the two must change together, as must
// WriteDamageJson's member order.
void WriteDamageCsv(ReportSink& out, const dv::FrameDamage& d) {
    out.Printf(",%d,%d,%d,%d,%d,%d,%d,%d", d.videoBlocksConcealed, d.VideoBlocksError(),
               d.audioBlocksError, d.audioBlocksSuspect, d.subcodeDisagreements,
               d.evenSequenceDamagedBlocks, d.oddSequenceDamagedBlocks, d.damagedPacks);
}

void WriteDamageJson(ReportSink& out, const dv::FrameDamage& d) {
    out.Printf(",\"video_blocks_concealed\":%d,\"video_blocks_error\":%d,"
               "\"audio_blocks_error\":%d,\"audio_blocks_suspect\":%d,"
               "\"subcode_disagreements\":%d,\"even_sequence_damaged_blocks\":%d,"
               "\"odd_sequence_damaged_blocks\":%d,\"damaged_packs\":%d",
               d.videoBlocksConcealed, d.VideoBlocksError(), d.audioBlocksError,
               d.audioBlocksSuspect, d.subcodeDisagreements, d.evenSequenceDamagedBlocks,
               d.oddSequenceDamagedBlocks, d.damagedPacks);
}
