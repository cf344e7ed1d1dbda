/*
 * Renders a verify Proof as JSON or as a sentence. VerifyFileJson builds the per-file object.
 * WriteVerifyJson writes that object alone as one JSON line, or wraps it with the batch summary
 * and exit code in an indented document, and ends either form with a newline and a Flush.
 * WriteVerifyText writes nothing when the proof carries an error.
 */
#include "tape/report/verifyreport.h"

#include "engine/recordingtext.h"

#include <string>

using nlohmann::ordered_json;

namespace {

ordered_json KindJson(Proof::Kind kind) {
    switch (kind) {
    case Proof::Kind::Copy:
        return "copy";
    case Proof::Kind::Restore:
        return "restore";
    case Proof::Kind::Unknown:
        break;
    }
    // An Unknown kind becomes JSON null.
    return nullptr;
}

ordered_json OffsetJson(std::int64_t offset) {
    // A negative offset means none is known, so it becomes null.
    return offset >= 0 ? ordered_json(offset) : ordered_json(nullptr);
}

// Names need not be UTF-8; what is not shows as the replacement character.
std::string Dump(const ordered_json& j, int indent) {
    return j.dump(indent, ' ', false, ordered_json::error_handler_t::replace);
}

} // namespace

ordered_json VerifyFileJson(const VerifyRequest& request, const Proof& p) {
    ordered_json j = {
        {"input", request.original}, {"original", request.original}, {"result", request.result}};
    j["proven"] = p.proven;
    j["kind"] = KindJson(p.kind);
    j["frames"] = p.frames;
    j["container_bytes"] = p.containerBytes;
    j["recording_shift_seconds"] =
        p.recordingShift ? ordered_json(*p.recordingShift) : ordered_json(nullptr);
    // The difference object exists only for a comparison that ran and failed; a proven result or
    // an error gives null.
    j["difference"] = p.proven || !p.error.empty()
                          ? ordered_json(nullptr)
                          : ordered_json{{"result_offset", OffsetJson(p.resultOffset)},
                                         {"original_offset", OffsetJson(p.originalOffset)},
                                         {"frame", OffsetJson(p.frame)},
                                         {"where", p.where},
                                         {"message", p.message}};
    j["message"] = p.error.empty() ? ordered_json(nullptr) : ordered_json(p.error);
    return j;
}

void WriteVerifyJson(ReportSink& out, const VerifyRequest& request, const Proof& proof,
                     const BatchSummary& summary, int exitCode, bool lines) {
    constexpr int Indent = 2;
    constexpr int OneLine = -1;
    const ordered_json file = VerifyFileJson(request, proof);
    if (lines) {
        out.Write(Dump(JsonLine("verify", file), OneLine));
    } else {
        out.Write(
            Dump(JsonDocument("verify", ordered_json::array({file}), summary, exitCode), Indent));
    }
    out.Write("\n");
    out.Flush();
}

void WriteVerifyText(ReportSink& out, const Proof& p) {
    if (!p.error.empty()) {
        return;
    }
    if (p.proven) {
        // The container clause appears only when containerBytes is above zero.
        const std::string container = p.containerBytes > 0
                                          ? " and " + std::to_string(p.containerBytes) +
                                                " bytes of the container's own " +
                                                "aspect, timecode and date fields"
                                          : std::string();
        const std::string dates =
            p.recordingShift && *p.recordingShift != 0
                ? ", every recording date moved by " + dv::ShiftText(*p.recordingShift)
                : std::string();
        // A moved recording date is also written in the audio blocks' own copies.
        const char* blocks =
            dates.empty() ? "the subcode and VAUX blocks" : "the subcode, VAUX and audio blocks";
        // With no shift and no container bytes, a restore of 100 frames ends "in the subcode and
        // VAUX blocks (a restore result, 100 frames compared)".
        out.Printf("proven: RESULT is ORIGINAL with nothing changed but what a fix writes in "
                   "%s%s%s (%s, %lld frames compared)\n",
                   blocks, dates.c_str(), container.c_str(),
                   p.kind == Proof::Kind::Restore ? "a restore result"
                                                  : "a copy or in-place result",
                   static_cast<long long>(p.frames));
        return;
    }
    out.Printf("NOT proven: %s\n", p.message.c_str());
    // The kind line appears only when the comparison learned the kind.
    if (p.kind != Proof::Kind::Unknown) {
        out.Printf("  as a %s result; %lld frames matched before it\n",
                   p.kind == Proof::Kind::Restore ? "restore" : "copy or in-place",
                   static_cast<long long>(p.frames));
    }
    if (!p.lengthNote.empty()) {
        out.Printf("  %s\n", p.lengthNote.c_str());
    }
}
