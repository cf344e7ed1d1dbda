/*
 * Reads an AVI or QuickTime file's container fields and sets each one beside what the file's
 * frames say, as lines of text or as JSON. The frames' side is taken once from the file report:
 * the aspect of its first listed aspect range and its first timecode. FieldAgreesWithFrames judges
 * each field, which is then shown with its value and byte offset. A raw file, whose kind is None,
 * yields nothing in text and null in JSON.
 */
#include "tape/report/containerreport.h"

#include "run/filebytes.h"
#include "tape/report/examinetext.h"

namespace {

// What the frames say, in the terms of the container fields: the first frame's aspect and
// timecode.
struct FramesSay {
    AspectChoice aspect = AspectChoice::Unchanged;
    std::string timecode;
};

FramesSay WhatFramesSay(const FileReport& r) {
    FramesSay say;
    // No aspect range, or a first range that is neither 4:3 nor 16:9 (Other or None), leaves the
    // aspect Unchanged.
    if (!r.aspects.items.empty()) {
        const dv::Aspect first = r.aspects.items.front().aspect;
        say.aspect = first == dv::Aspect::Normal4x3  ? AspectChoice::Normal4x3
                     : first == dv::Aspect::Wide16x9 ? AspectChoice::Wide16x9
                                                     : AspectChoice::Unchanged;
    }
    // An absent first timecode leaves the text empty rather than "none", so timecode fields are
    // compared against an empty string.
    if (r.firstTimecode.present) {
        say.timecode = TimecodeText(r.firstTimecode);
    }
    return say;
}

bool IsTimecode(const ContainerField& f) {
    return f.kind == FieldKind::AviTimecodeText || f.kind == FieldKind::MovTimecodeSample;
}

std::string Says(const ContainerField& f) {
    if (IsTimecode(f)) {
        return f.timecode.empty() ? "no timecode" : f.timecode;
    }
    // AVI frame aspect and MOV pixel aspect join their two numbers with a colon, e.g. 16:9; every
    // other field that is not a timecode joins them with " x ", e.g. 720 x 576.
    const std::string numbers =
        std::to_string(f.first) +
        (f.kind == FieldKind::AviFrameAspect || f.kind == FieldKind::MovPixelAspect ? ":" : " x ") +
        std::to_string(f.second);
    const char* aspect = f.aspect == AspectChoice::Normal4x3  ? "4:3"
                         : f.aspect == AspectChoice::Wide16x9 ? "16:9"
                                                              : "neither 4:3 nor 16:9";
    return std::string(aspect) + " (" + numbers + ")";
}

const char* KindName(ContainerKind kind) {
    return kind == ContainerKind::Avi         ? "AVI"
           : kind == ContainerKind::QuickTime ? "QuickTime"
                                              : "none";
}

} // namespace

ContainerReport ReadFileContainer(FileServices& files, const std::string& name) {
    const FileHandle file = files.OpenReadShared(name);
    if (file == InvalidFile) {
        ContainerReport report;
        report.status = ContainerStatus::ReadFailed;
        report.problem = "cannot open the file";
        return report;
    }
    FileBytes bytes(files, file);
    // The handle is closed only after the fields have been read through `bytes`, which reads from
    // it.
    ContainerReport report = ReadContainerFields(bytes);
    files.Close(file);
    return report;
}

void WriteContainerText(ReportSink& out, const ContainerReport& c, const FileReport& r) {
    if (c.kind == ContainerKind::None) {
        return;
    }
    std::string head = KindName(c.kind);
    if (c.status != ContainerStatus::Ok) {
        head += ", " + std::string(ContainerStatusName(c.status)) + ": " + c.problem;
    }
    out.Printf("  %-19s %s\n", "container:", head.c_str());
    const FramesSay frames = WhatFramesSay(r);
    for (const ContainerField& f : c.fields) {
        const bool agrees = FieldAgreesWithFrames(f, frames.aspect, frames.timecode);
        std::string line = std::string(FieldName(f.kind)) + ": " + Says(f) + " at byte " +
                           std::to_string(f.offset);
        if (!agrees) {
            // The frames' side is shown in the field's own terms; an Unchanged aspect prints as
            // 4:3, since only Wide16x9 prints 16:9.
            line += "  DISAGREES with the frames (" +
                    (IsTimecode(f)
                         ? frames.timecode
                         : std::string(frames.aspect == AspectChoice::Wide16x9 ? "16:9" : "4:3")) +
                    ")";
        }
        out.Printf("    %s\n", line.c_str());
    }
}

nlohmann::ordered_json ContainerInfoJson(const ContainerReport& c, const FileReport& r) {
    if (c.kind == ContainerKind::None) {
        return nullptr;
    }
    const FramesSay frames = WhatFramesSay(r);
    nlohmann::ordered_json fields = nlohmann::ordered_json::array();
    for (const ContainerField& f : c.fields) {
        fields.push_back({{"field", FieldName(f.kind)},
                          {"offset", f.offset},
                          {"length", f.length},
                          {"says", Says(f)},
                          {"agrees", FieldAgreesWithFrames(f, frames.aspect, frames.timecode)}});
    }
    // An empty problem becomes JSON null rather than an empty string.
    return {{"kind", KindName(c.kind)},
            {"status", ContainerStatusName(c.status)},
            {"problem",
             c.problem.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(c.problem)},
            {"fields", fields}};
}
