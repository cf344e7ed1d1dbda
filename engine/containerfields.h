#pragma once

// The few places in an AVI or QuickTime (MOV/MP4) container that repeat what the DV frames
// themselves say, their timecode and display aspect: many readers look only there. Reading
// them, setting them to a fix's aspect and start timecode, and telling their bytes apart from
// the rest for a byte-by-byte comparison. Each field is changed in place, the file's length
// and every other byte stay as they are; a field that is absent is never added.

#include "engine/bytesource.h"
#include "engine/framepatch.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class ContainerKind { None, Avi, QuickTime };

enum class ContainerStatus {
    Ok,         // the whole chunk or box tree was walked; `fields` is all there is
    NoFields,   // neither AVI nor QuickTime (raw DV, say): nothing to read or change
    Malformed,  // a size points outside its parent or the file, or the tree is too deep or
                // too long: it is not followed, and nothing is changed
    ReadFailed, // the source could not be read
};

enum class FieldKind {
    AviFrameAspect,       // vprp dwFrameAspectRatio: 32 bits little-endian, x << 16 | y
    AviTimecodeText,      // the ISMP chunk's text (SMPTE timecode), all its bytes
    MovPixelAspect,       // pasp hSpacing, vSpacing: 2 x 32 bits big-endian
    MovCleanApertureSize, // tapt clef width, height: 2 x 16.16 big-endian
    MovProductionSize,    // tapt prof width, height: 2 x 16.16 big-endian
    MovTrackDisplaySize,  // tkhd width, height of the video track, 2 x 16.16 big-endian,
                          // only where they are a 4:3 or 16:9 display size, not 720 x 576
    MovTimecodeSample,    // the first sample of the tmcd track: a 32-bit big-endian frame
                          // number at the tmcd entry's frames per second
    AviCreationDate,      // the IDIT chunk's text: the date and time of the recording
    MovMovieCreationTime, // mvhd creation time: seconds since 1904, 32 or 64 bits big-endian
    MovTrackCreationTime, // tkhd creation time of every track, the same
    MovMediaCreationTime, // mdhd creation time of every track's media, the same
};

// What a field repeats of the frames.
enum class FieldTopic { Aspect, Timecode, Date };
FieldTopic TopicOf(FieldKind kind);

struct ContainerField {
    FieldKind kind = FieldKind::AviFrameAspect;
    std::int64_t offset = 0; // the field's bytes in the file
    std::int64_t length = 0;
    // The numbers stored: x and y of an aspect, width and height (whole pixels) of a size,
    // the frame number of a tmcd sample (and the entry's frames per second in `second`).
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    // What the field says: the display aspect of an aspect or size field (Unchanged when it
    // is neither 4:3 nor 16:9), the HH:MM:SS:FF of a timecode field (empty if unreadable).
    AspectChoice aspect = AspectChoice::Unchanged;
    std::string timecode;
    // The date and time of a creation date field, in seconds since 1970 (none if it holds no
    // date).
    std::optional<std::int64_t> date;
    // Empty when ApplyContainerFields can set it; else why it is left alone.
    std::string unsettable;
};

struct ContainerReport {
    ContainerKind kind = ContainerKind::None;
    ContainerStatus status = ContainerStatus::NoFields;
    std::string problem; // with Malformed or ReadFailed: what and where, in plain words
    std::vector<ContainerField> fields;
};

// What to set: the display aspect (Unchanged leaves the aspect fields) and the start
// timecode HH:MM:SS:FF of the first frame (empty leaves the timecode fields).
struct ContainerTargets {
    AspectChoice aspect = AspectChoice::Unchanged;
    std::string_view timecode;
    // The first frame's recording date and time, seconds since 1970 (none leaves the creation
    // dates).
    std::optional<std::int64_t> date;
};

struct ContainerChanges {
    ContainerReport before;                // the fields as they were
    std::vector<ContainerField> written;   // each field set, as it now reads
    std::vector<ContainerField> leftAlone; // fields a target applied to but could not be set
    bool writeFailed = false;              // a write failed; `written` lists those done before it
};

// Walks the container of `source` and reads its fields. Any length of file; reads only the
// chunk and box headers and the fields' bytes.
ContainerReport ReadContainerFields(ByteSource& source);

// Reads the fields and, if the whole tree is sound, overwrites those the targets name through
// `sink` (the same file as `source`). With a malformed tree nothing is written.
ContainerChanges ApplyContainerFields(ByteSource& source, ByteSink& sink,
                                      const ContainerTargets& targets);

// Whether the `length` bytes at `offset` all lie inside one of the report's fields: the only
// bytes outside the frames that ApplyContainerFields may have changed.
bool WithinContainerField(const ContainerReport& report, std::int64_t offset,
                          std::int64_t length = 1);

// Whether a field says what the frames say: an aspect field the frames' display aspect, a
// timecode field the first frame's timecode HH:MM:SS:FF. A field that says nothing readable
// disagrees; frames that say nothing (Unchanged, an empty timecode) leave every field agreeing.
// A creation date field agrees when it says the first frame's recording date and time.
bool FieldAgreesWithFrames(const ContainerField& field, AspectChoice framesAspect,
                           std::string_view firstFrameTimecode,
                           std::optional<std::int64_t> firstFrameDate = std::nullopt);

// A short English name of the field, for reports: "AVI vprp frame aspect", ...
std::string_view FieldName(FieldKind kind);
std::string_view ContainerStatusName(ContainerStatus status);
