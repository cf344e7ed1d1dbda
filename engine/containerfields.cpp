/*
 * Finds the container fields that repeat the DV frames' aspect, timecode and recording date, and
 * rewrites them in place. ReadContainerFields picks the AVI or QuickTime walker.
 * ApplyContainerFields re-reads the fields, filters each one through Applies and checks it with
 * Unsettable. NewValue builds the new bytes, and exactly the field's length is written, stopping
 * at the first failed write. WithinContainerField and FieldAgreesWithFrames let a checker tell
 * changed bytes apart and compare the fields with the frames.
 */
#include "engine/containerfields.h"

#include "engine/containerbytes.h"
#include "engine/containerdates.h"
#include "engine/quicktimewalk.h"
#include "engine/riffwalk.h"
#include "engine/timecode.h"

#include <algorithm>
#include <cstring>

using namespace container;

namespace {

// ApplyContainerFields leaves alone any field longer than this, so its new bytes always fit the
// stack buffer.
constexpr std::int64_t MaxFieldBytes = 64; // the longest field: an ISMP text

bool IsAspectField(FieldKind kind) {
    return TopicOf(kind) == FieldTopic::Aspect;
}

// The largest time a 32-bit QuickTime creation time holds, in seconds since 1970.
constexpr std::int64_t LastQuickTime32 = 0xFFFFFFFFLL - QuickTimeEpochOffset;

void PutBe64(std::uint8_t* bytes, std::uint64_t v) {
    PutBe32(bytes, static_cast<std::uint32_t>(v >> 32));
    PutBe32(bytes + 4, static_cast<std::uint32_t>(v));
}

bool IsMovTime(FieldKind kind) {
    return kind == FieldKind::MovMovieCreationTime || kind == FieldKind::MovTrackCreationTime ||
           kind == FieldKind::MovMediaCreationTime;
}

// A creation date set: the IDIT text in its own form, a QuickTime time in its own width.
void NewDate(ContainerField& field, std::int64_t date, std::uint8_t* bytes) {
    field.date = date;
    if (field.kind == FieldKind::AviCreationDate) {
        // The old IDIT text, kept in field.timecode, is the layout model, and field.length bytes
        // of the new text are copied over the chunk.
        const std::string text = IditText(date, field.timecode);
        std::memcpy(bytes, text.data(), static_cast<std::size_t>(field.length));
        field.timecode = text;
        return;
    }
    // Shifts the date to the 1904 epoch, so 0 (1970-01-01) becomes 2082844800. The 4-byte form
    // keeps the low 32 bits, whose range Unsettable has already checked.
    const std::uint64_t value = static_cast<std::uint64_t>(date + QuickTimeEpochOffset);
    if (field.length == 8) {
        PutBe64(bytes, value);
    } else {
        PutBe32(bytes, static_cast<std::uint32_t>(value));
    }
}

// The new bytes of `field` for the targets, as the field would then read back; false if the
// targets leave it alone.
bool NewValue(ContainerField& field, const ContainerTargets& targets, std::uint8_t* bytes) {
    const bool wide = targets.aspect == AspectChoice::Wide16x9;
    const std::uint32_t width = wide ? DisplayWidth16x9 : DisplayWidth4x3;
    // Dates are handled first and return before the aspect and timecode checks below.
    if (TopicOf(field.kind) == FieldTopic::Date) {
        if (!targets.date) {
            return false;
        }
        NewDate(field, *targets.date, bytes);
        return true;
    }
    if (IsAspectField(field.kind)) {
        if (targets.aspect == AspectChoice::Unchanged) {
            return false;
        }
        // The parsed aspect is set to the target so the returned field reads as the file now will.
        field.aspect = targets.aspect;
    } else if (targets.timecode.empty()) {
        return false;
    }
    switch (field.kind) {
    case FieldKind::AviFrameAspect:
        // x:y of the frame, x in the high half.
        field.first = wide ? 16 : 4;
        field.second = wide ? 9 : 3;
        // For 16:9 this stores 16 << 16 | 9 = 0x00100009.
        PutLe32(bytes, field.first << 16 | field.second);
        return true;
    case FieldKind::MovPixelAspect:
        // 720 x 576 shown 768 or 1024 wide: pixels 16:15 or 64:45.
        field.first = wide ? 64 : 16;
        field.second = wide ? 45 : 15;
        PutBe32(bytes, field.first);
        PutBe32(bytes + 4, field.second);
        return true;
    case FieldKind::MovCleanApertureSize:
    case FieldKind::MovProductionSize:
    case FieldKind::MovTrackDisplaySize:
        field.first = width;
        field.second = CodedHeight;
        // In 16.16 fixed point, a width of 1024 becomes 0x04000000. Only the width follows the
        // aspect, and the height stays 576.
        PutBe32(bytes, width << 16);
        PutBe32(bytes + 4, CodedHeight << 16);
        return true;
    case FieldKind::AviTimecodeText: {
        // The whole chunk: the text, then NULs to its end.
        const std::string text = FramesToTimecode(TimecodeToFrames(targets.timecode));
        std::memset(bytes, 0, static_cast<std::size_t>(field.length));
        std::memcpy(bytes, text.data(), text.size());
        field.timecode = text;
        return true;
    }
    case FieldKind::MovTimecodeSample:
        // The target is rescaled to the entry's rate held in field.second. Unsettable has already
        // ruled out numbers past 32 bits.
        field.first = static_cast<std::uint32_t>(FrameNumberOf(targets.timecode, field.second));
        PutBe32(bytes, field.first);
        field.timecode = FrameNumberText(field.first, field.second);
        return true;
    default:
        break;
    }
    return false;
}

// Why a field the targets apply to cannot take the new value; empty if it can.
std::string Unsettable(const ContainerField& field, const ContainerTargets& targets) {
    // A reason the walker set while reading takes precedence over the checks below.
    if (!field.unsettable.empty()) {
        return field.unsettable;
    }
    if (field.kind == FieldKind::AviTimecodeText) {
        const std::string text = FramesToTimecode(TimecodeToFrames(targets.timecode));
        // The chunk is never grown, so the text must fit its existing bytes. A shorter text is
        // NUL-padded by NewValue.
        if (static_cast<std::int64_t>(text.size()) > field.length) {
            return "the new timecode is longer than the chunk";
        }
    }
    // Only 4-byte QuickTime times are range-checked: the range is -2082844800 (1904) through
    // LastQuickTime32.
    if (IsMovTime(field.kind) && field.length == 4 && targets.date &&
        (*targets.date < -QuickTimeEpochOffset || *targets.date > LastQuickTime32)) {
        return "the new date is past what the 32-bit field holds";
    }
    // field.second is the tmcd entry's frames per second, and the rescaled number must fit the
    // 32-bit sample.
    if (field.kind == FieldKind::MovTimecodeSample &&
        FrameNumberOf(targets.timecode, field.second) > 0xFFFFFFFFu) {
        return "the new timecode is past what the sample holds";
    }
    return {};
}

bool Applies(const ContainerField& field, const ContainerTargets& targets) {
    // Decides by topic alone, before Unsettable runs, so a named field that cannot be set goes to
    // leftAlone instead of being skipped.
    switch (TopicOf(field.kind)) {
    case FieldTopic::Aspect:
        return targets.aspect != AspectChoice::Unchanged;
    case FieldTopic::Timecode:
        return !targets.timecode.empty();
    case FieldTopic::Date:
        break;
    }
    return targets.date.has_value();
}

} // namespace

// Every kind not listed here is an aspect kind, including the three size fields.
FieldTopic TopicOf(FieldKind kind) {
    switch (kind) {
    case FieldKind::AviTimecodeText:
    case FieldKind::MovTimecodeSample:
        return FieldTopic::Timecode;
    case FieldKind::AviCreationDate:
    case FieldKind::MovMovieCreationTime:
    case FieldKind::MovTrackCreationTime:
    case FieldKind::MovMediaCreationTime:
        return FieldTopic::Date;
    default:
        break;
    }
    return FieldTopic::Aspect;
}

ContainerReport ReadContainerFields(ByteSource& source) {
    // A source that cannot tell its length is reported as unreadable before any walker runs.
    if (source.Size() < 0) {
        ContainerReport report;
        report.status = ContainerStatus::ReadFailed;
        report.problem = "the size of the file cannot be told";
        return report;
    }
    // AVI is tried before QuickTime. A file that neither test recognises gets the default report,
    // whose status is NoFields.
    if (LooksLikeAvi(source)) {
        return WalkRiff(source);
    }
    if (LooksLikeQuickTime(source)) {
        return WalkQuickTime(source);
    }
    return ContainerReport{};
}

ContainerChanges ApplyContainerFields(ByteSource& source, ByteSink& sink,
                                      const ContainerTargets& targets) {
    ContainerChanges changes;
    // Fields are read from the file itself, so offsets and lengths match the current tree. A
    // malformed or unreadable tree stops here, before any write.
    changes.before = ReadContainerFields(source);
    if (changes.before.status != ContainerStatus::Ok) {
        return changes;
    }
    for (const ContainerField& old : changes.before.fields) {
        if (!Applies(old, targets)) {
            continue;
        }
        ContainerField field = old;
        // Unsettable is judged on the old field, then stored on the copy so each leftAlone entry
        // says why it was left.
        field.unsettable = Unsettable(old, targets);
        std::uint8_t bytes[MaxFieldBytes];
        if (!field.unsettable.empty() || field.length > MaxFieldBytes) {
            changes.leftAlone.push_back(std::move(field));
            continue;
        }
        // NewValue also updates the copy's parsed values, so `written` shows each field as it now
        // reads. Its return value is not needed because Applies has already filtered.
        NewValue(field, targets, bytes);
        // Fields before a failure stay written and listed. Later fields are neither written nor
        // listed.
        if (!sink.WriteAt(field.offset, bytes, field.length)) {
            changes.writeFailed = true;
            return changes;
        }
        changes.written.push_back(std::move(field));
    }
    return changes;
}

bool WithinContainerField(const ContainerReport& report, std::int64_t offset, std::int64_t length) {
    return std::any_of(report.fields.begin(), report.fields.end(), [&](const ContainerField& f) {
        // Comparing differences keeps offset + length from overflowing. For a field at 100 of
        // length 4, offset 102 with length 2 passes, and with length 3 it fails.
        return offset >= f.offset && length >= 0 && offset - f.offset <= f.length - length;
    });
}

bool FieldAgreesWithFrames(const ContainerField& field, AspectChoice framesAspect,
                           std::string_view firstFrameTimecode,
                           std::optional<std::int64_t> firstFrameDate) {
    if (TopicOf(field.kind) == FieldTopic::Date) {
        // With no frame date, every field agrees. Otherwise the optional must equal that date, so
        // a field holding no date disagrees.
        return !firstFrameDate || field.date == firstFrameDate;
    }
    if (IsAspectField(field.kind)) {
        return framesAspect == AspectChoice::Unchanged || field.aspect == framesAspect;
    }
    // Timecodes are compared as frame counts rather than text. An empty field timecode disagrees
    // whenever the frames give one.
    return firstFrameTimecode.empty() ||
           (!field.timecode.empty() &&
            TimecodeToFrames(field.timecode) == TimecodeToFrames(firstFrameTimecode));
}

std::string_view FieldName(FieldKind kind) {
    switch (kind) {
    case FieldKind::AviFrameAspect:
        return "AVI vprp frame aspect";
    case FieldKind::AviTimecodeText:
        return "AVI ISMP timecode";
    case FieldKind::MovPixelAspect:
        return "MOV pasp pixel aspect";
    case FieldKind::MovCleanApertureSize:
        return "MOV tapt clef size";
    case FieldKind::MovProductionSize:
        return "MOV tapt prof size";
    case FieldKind::MovTrackDisplaySize:
        return "MOV tkhd display size";
    case FieldKind::MovTimecodeSample:
        return "MOV tmcd first sample";
    case FieldKind::AviCreationDate:
        return "AVI IDIT creation date";
    case FieldKind::MovMovieCreationTime:
        return "MOV mvhd creation time";
    case FieldKind::MovTrackCreationTime:
        return "MOV tkhd creation time";
    case FieldKind::MovMediaCreationTime:
        return "MOV mdhd creation time";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

std::string_view ContainerStatusName(ContainerStatus status) {
    switch (status) {
    case ContainerStatus::Ok:
        return "ok";
    case ContainerStatus::NoFields:
        return "no container";
    case ContainerStatus::Malformed:
        return "malformed";
    case ContainerStatus::ReadFailed:
        return "read failed";
    }
    return "?";
}
