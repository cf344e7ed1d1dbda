/*
 * Walks a QuickTime movie's box tree to report the fields it can change: the creation times of
 * mvhd, tkhd and mdhd, a video track's pixel aspect, clean aperture, production and display sizes,
 * and each timecode track's first sample. Boxes steps through one level, NextBox checks each box
 * against its parent's bounds, and Visit routes it by its own type and its parent's, gathering one
 * trak's facts in a Track that TrackFields turns into fields once the trak's boxes are read.
 * Timecode samples are read after the whole walk, since the mdat holding them may follow moov. A
 * failed read or malformed box sets the report's status and problem and ends the walk.
 */
#include "engine/quicktimewalk.h"

#include "engine/containerbytes.h"
#include "engine/containerdates.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace container;

namespace {

constexpr std::int64_t BoxHeaderSize = 8;       // 32-bit size, type
constexpr std::int64_t LargeBoxHeaderSize = 16; // size 1, type, 64-bit size
constexpr std::int64_t FullBoxHeader = 4;       // version and flags opening a full box's data
// Visit refuses a container whose children would sit at depth 16, so parents_ always has a slot
// for each container level.
constexpr int MaxBoxDepth = 16;                 // moov/trak/mdia/minf/stbl: five deep
// NextBox counts every box it reads across the whole walk, sample entries included, against this
// cap.
constexpr int MaxBoxes = 1 << 20;               // the media data is never entered

// A visual sample entry: its box header, 6 reserved bytes, the data reference index, 16 bytes
// of version, vendor and quality, then width and height, and 50 bytes more before the boxes
// that extend it (pasp among them).
constexpr std::int64_t VisualWidthAt = 32;
// 8 + 6 + 2 + 16 = 32 puts the width there; 32 + 4 + 50 = 86.
constexpr std::int64_t VisualEntrySize = 86;

// A timecode sample entry: box header, 6 reserved, data reference index, 4 reserved, then
// flags, time scale, frame duration and the number of frames a second.
constexpr std::int64_t TmcdFlagsAt = 20;
constexpr std::int64_t TmcdEntrySize = 34;
constexpr std::uint32_t TmcdDropFrame = 0x1;
constexpr std::uint32_t TmcdCounter = 0x8;
// A timecode sample is one big-endian 32-bit frame number.
constexpr std::int64_t TimecodeSampleSize = 4;

// tkhd: width and height (16.16) after 76 bytes of version 0 data, 88 of version 1.
constexpr std::int64_t TkhdSizeAtV0 = 76;
// Version 1 widens the creation, modification and duration times to 64 bits, moving the size 12
// bytes on.
constexpr std::int64_t TkhdSizeAtV1 = 88;

// 1.0 in 16.16; SizeField adds half of it to round to the nearest whole pixel.
constexpr std::uint32_t FixedOne = 1 << 16;

// The few facts of one trak that its fields are made of; offsets -1 where absent.
struct Track {
    // The hdlr's subtype, 8 bytes into its data after version, flags and component type; 0 if hdlr
    // is absent or short.
    std::uint32_t handler = 0;
    // The file offset of the tkhd width, which the field points at.
    std::int64_t displaySizeAt = -1;
    std::uint32_t displayWidth = 0, displayHeight = 0; // 16.16
    std::uint32_t entryType = 0;
    std::uint32_t codedWidth = 0, codedHeight = 0;
    std::int64_t paspAt = -1;
    std::uint32_t hSpacing = 0, vSpacing = 0;
    std::int64_t clefAt = -1, profAt = -1;
    std::uint32_t clefWidth = 0, clefHeight = 0, profWidth = 0, profHeight = 0; // 16.16
    std::uint32_t tmcdFlags = 0, tmcdFrames = 0;
    // The stco or co64 first entry; -1 without one, -2 for an offset of 2^62 or more.
    std::int64_t firstChunk = -1;
    // 0 where stsz lists no samples, -1 where stsz is absent or too short.
    std::int64_t firstSampleSize = -1;
};

// A box: where it starts, where its data starts and where it ends.
struct Box {
    std::uint32_t type = 0;
    // `data` follows the 8- or 16-byte header; `end` is at + size, where the next sibling starts.
    std::int64_t at = 0, data = 0, end = 0;
};

class QuickTimeWalker {
public:
    QuickTimeWalker(ByteSource& source, ContainerReport& report)
        : source_(source), report_(report) {}

    void Walk() {
        if (!Boxes(0, source_.Size(), 0, nullptr) || !TimecodeSamples()) {
            return;
        }
        // WalkQuickTime starts the report Malformed, so only a walk that gets here is Ok.
        report_.status = ContainerStatus::Ok;
    }

private:
    // The box at `at`, inside its parent ending at `end`; false if it does not fit.
    bool NextBox(std::int64_t at, std::int64_t end, Box& box) {
        std::uint8_t head[LargeBoxHeaderSize];
        // Checked before reading, so fewer than 8 bytes left in a parent are malformed rather than
        // read past it.
        if (end - at < BoxHeaderSize) {
            return Malformed("a box header cut short by the end of its parent", at);
        }
        if (++boxes_ > MaxBoxes) {
            return Malformed("more boxes than any movie's header holds", at);
        }
        if (!Read(at, head, BoxHeaderSize)) {
            return false;
        }
        box.type = Be32(head + 4);
        box.at = at;
        std::uint64_t size = Be32(head);
        std::int64_t header = BoxHeaderSize;
        // Size 1: the real size is the 64-bit number after the type.
        if (size == 1) {
            if (end - at < LargeBoxHeaderSize) {
                return Malformed("a 64-bit box size cut short by the end of its parent", at);
            }
            if (!Read(at + BoxHeaderSize, head + BoxHeaderSize, BoxHeaderSize)) {
                return false;
            }
            size = Be64(head + BoxHeaderSize);
            header = LargeBoxHeaderSize;
        } else if (size == 0) {
            size = static_cast<std::uint64_t>(end - at); // to the end of its parent
        }
        const std::string what = "box '" + CodeText(box.type) + "'";
        if (size < static_cast<std::uint64_t>(header)) {
            return Malformed(what + " smaller than its own header", at);
        }
        // E.g. a box at 100 claiming 200 bytes inside a parent ending at 250 is refused.
        if (size > static_cast<std::uint64_t>(end - at)) {
            return Malformed(what + " runs past the end of its parent or the file", at);
        }
        box.data = at + header;
        // The size fits int64 here, being at most end - at.
        box.end = at + static_cast<std::int64_t>(size);
        return true;
    }

    // The boxes from `begin` to `end`, `depth` deep, inside `track` (null outside every trak).
    bool Boxes(std::int64_t begin, std::int64_t end, int depth, Track* track) {
        // Every box is at least 8 bytes, so `at` always moves on and the loop ends.
        for (std::int64_t at = begin; at < end;) {
            Box box;
            if (!NextBox(at, end, box) || !Visit(box, depth, track)) {
                return false;
            }
            at = box.end;
        }
        return true;
    }

    // Containers are descended into; a trak gets a Track of its own; depth-0 mdat boxes are only
    // remembered; other boxes are read only in the parent they belong to, and any other type is
    // passed over.
    bool Visit(const Box& box, int depth, Track* track) {
        const std::uint32_t type = box.type;
        const bool container = type == Code("moov") || type == Code("trak") ||
                               type == Code("mdia") || type == Code("minf") ||
                               type == Code("stbl") || type == Code("tapt");
        if (container && depth + 1 >= MaxBoxDepth) {
            return Malformed("boxes nested deeper than any movie has them", box.at);
        }
        if (container) {
            // Children read their parent from parents_[depth - 1]; leaf boxes never overwrite it.
            parents_[depth] = type;
        }
        if (type == Code("trak")) {
            // A fresh Track for each trak, so no value carries from one trak to the next.
            Track inner;
            if (!Boxes(box.data, box.end, depth + 1, &inner)) {
                return false;
            }
            TrackFields(inner);
            return true;
        }
        if (container) {
            return Boxes(box.data, box.end, depth + 1, track);
        }
        if (depth == 0 && type == Code("mdat")) {
            mediaData_.push_back(box);
            return true;
        }
        const std::uint32_t parent = depth > 0 ? parents_[depth - 1] : 0;
        if (type == Code("mvhd") && parent == Code("moov")) {
            return CreationTime(box, FieldKind::MovMovieCreationTime);
        }
        // Apart from mvhd, nothing outside a trak is read.
        if (track == nullptr) {
            return true;
        }
        if (type == Code("tkhd")) {
            return CreationTime(box, FieldKind::MovTrackCreationTime) && TrackHeader(box, *track);
        }
        if (type == Code("mdhd") && parent == Code("mdia")) {
            return CreationTime(box, FieldKind::MovMediaCreationTime);
        }
        if (type == Code("hdlr") && parent == Code("mdia")) {
            return ReadNumbers(box, 8, 1, &track->handler);
        }
        if (parent == Code("tapt") && (type == Code("clef") || type == Code("prof"))) {
            const bool clef = type == Code("clef");
            std::int64_t& fieldAt = clef ? track->clefAt : track->profAt;
            std::uint32_t size[2] = {};
            // A clef or prof too short for its width and height gives no field.
            if (box.end - box.data >= FullBoxHeader + 8) {
                if (!ReadNumbers(box, FullBoxHeader, 2, size)) {
                    return false;
                }
                // Points at the width, just past the version and flags.
                fieldAt = box.data + FullBoxHeader;
                (clef ? track->clefWidth : track->profWidth) = size[0];
                (clef ? track->clefHeight : track->profHeight) = size[1];
            }
            return true;
        }
        if (parent == Code("stbl")) {
            if (type == Code("stsd")) {
                return SampleDescription(box, *track);
            }
            if (type == Code("stco") || type == Code("co64")) {
                return ChunkOffset(box, type == Code("co64"), *track);
            }
            if (type == Code("stsz")) {
                return SampleSize(box, *track);
            }
        }
        return true;
    }

    // The creation time that opens an mvhd, tkhd or mdhd after its version and flags: 32 bits
    // in version 0, 64 in version 1.
    bool CreationTime(const Box& box, FieldKind kind) {
        std::uint8_t bytes[FullBoxHeader + 8];
        if (box.end - box.data < FullBoxHeader + 8) {
            return true;
        }
        if (!Read(box.data, bytes, sizeof bytes)) {
            return false;
        }
        // Version byte 1 means a 64-bit time; any other value is read as 32 bits.
        const bool wide = bytes[0] == 1;
        const std::uint64_t value =
            wide ? Be64(bytes + FullBoxHeader) : Be32(bytes + FullBoxHeader);
        // A time of 0 (or one past any calendar) is no date: the file has none to follow.
        if (value == 0 || value > static_cast<std::uint64_t>(INT64_MAX / 2)) {
            return true;
        }
        // The field covers the time itself: 4 bytes, or 8 in version 1.
        ContainerField field = Field(kind, box.data + FullBoxHeader, wide ? 8 : 4, {});
        field.date = static_cast<std::int64_t>(value) - QuickTimeEpochOffset;
        report_.fields.push_back(std::move(field));
        return true;
    }

    bool TrackHeader(const Box& box, Track& track) {
        std::uint8_t version = 0;
        if (box.end - box.data < 1) {
            return true;
        }
        if (!Read(box.data, &version, 1)) {
            return false;
        }
        const std::int64_t sizeAt = version == 1 ? TkhdSizeAtV1 : TkhdSizeAtV0;
        std::uint32_t size[2] = {};
        if (box.end - box.data >= sizeAt + 8) {
            if (!ReadNumbers(box, sizeAt, 2, size)) {
                return false;
            }
            track.displaySizeAt = box.data + sizeAt;
            track.displayWidth = size[0];
            track.displayHeight = size[1];
        }
        return true;
    }

    // The first sample entry: a picture's size and its pasp, or a timecode's rate.
    bool SampleDescription(const Box& box, Track& track) {
        std::uint32_t count = 0;
        // Version and flags, the entry count and one box header must fit, or the track gets no
        // entry type.
        if (box.end - box.data < FullBoxHeader + 4 + BoxHeaderSize) {
            return true;
        }
        if (!ReadNumbers(box, FullBoxHeader, 1, &count)) {
            return false;
        }
        Box entry;
        // A count of 0 returns true without an entry; a failed NextBox returns false with its
        // problem already set.
        if (count == 0 || !NextBox(box.data + FullBoxHeader + 4, box.end, entry)) {
            return count == 0;
        }
        // Set before the size checks, so a short tmcd entry still marks the track as timecode.
        track.entryType = entry.type;
        const std::int64_t entrySize = entry.end - entry.at;
        if (entry.type == Code("tmcd")) {
            // Bytes 20 to 33 of the entry: flags, time scale, frame duration, then the
            // frames-a-second byte.
            std::uint8_t bytes[TmcdEntrySize - TmcdFlagsAt];
            if (entrySize < TmcdEntrySize) {
                return true;
            }
            if (!Read(entry.at + TmcdFlagsAt, bytes, sizeof bytes)) {
                return false;
            }
            track.tmcdFlags = Be32(bytes);
            // Offset 32 of the entry: past flags, time scale and frame duration, 4 bytes each.
            track.tmcdFrames = bytes[12];
            return true;
        }
        // Any entry not tmcd is read as a visual one; a short one leaves the coded size 0.
        if (entrySize < VisualEntrySize) {
            return true;
        }
        std::uint8_t size[4];
        if (!Read(entry.at + VisualWidthAt, size, sizeof size)) {
            return false;
        }
        track.codedWidth = Be16(size);
        track.codedHeight = Be16(size + 2);
        return EntryExtensions(entry.at + VisualEntrySize, entry.end, track);
    }

    // The boxes that extend a visual sample entry. Writers end the list in various ways (four
    // zero bytes, say): the walk stops at whatever is not a whole box inside the entry.
    bool EntryExtensions(std::int64_t begin, std::int64_t end, Track& track) {
        for (std::int64_t at = begin; end - at >= BoxHeaderSize;) {
            std::uint8_t head[BoxHeaderSize];
            if (!Read(at, head, sizeof head)) {
                return false;
            }
            const std::uint32_t size = Be32(head);
            // A size under 8 or past the entry ends the list without an error; E.g. four zero
            // bytes stop it.
            if (size < BoxHeaderSize || size > end - at) {
                return true;
            }
            if (Be32(head + 4) == Code("pasp") && size >= BoxHeaderSize + 8) {
                std::uint8_t spacing[8];
                if (!Read(at + BoxHeaderSize, spacing, sizeof spacing)) {
                    return false;
                }
                // Where several pasp boxes appear, the last one read sets the spacing.
                track.paspAt = at + BoxHeaderSize;
                track.hSpacing = Be32(spacing);
                track.vSpacing = Be32(spacing + 4);
            }
            at += size;
        }
        return true;
    }

    bool ChunkOffset(const Box& box, bool wide, Track& track) {
        const std::int64_t entry = wide ? 8 : 4;
        std::uint32_t count = 0;
        if (box.end - box.data < FullBoxHeader + 4 + entry) {
            return true;
        }
        if (!ReadNumbers(box, FullBoxHeader, 1, &count)) {
            return false;
        }
        std::uint8_t first[8];
        // An empty table leaves firstChunk -1, so TrackFields drops the timecode track.
        if (count == 0) {
            return true;
        }
        if (!Read(box.data + FullBoxHeader + 4, first, entry)) {
            return false;
        }
        const std::uint64_t offset = wide ? Be64(first) : Be32(first);
        // Past 2^62 it could not be a byte of any file; kept apart from valid ones.
        track.firstChunk = offset >> 62 ? std::int64_t{-2} : static_cast<std::int64_t>(offset);
        return true;
    }

    bool SampleSize(const Box& box, Track& track) {
        std::uint32_t numbers[3] = {}; // one size for all samples (or 0), count, the first size
        if (box.end - box.data < FullBoxHeader + 8) {
            return true;
        }
        if (!ReadNumbers(box, FullBoxHeader, 2, numbers)) {
            return false;
        }
        // A shared size non-zero gives it for every sample; a count of 0 gives 0. E.g. shared size
        // 0 and count 3 fall through to the table's first entry.
        if (numbers[0] != 0 || numbers[1] == 0) {
            track.firstSampleSize = numbers[1] == 0 ? 0 : numbers[0];
            return true;
        }
        if (box.end - box.data < FullBoxHeader + 12) {
            return true;
        }
        if (!ReadNumbers(box, FullBoxHeader + 8, 1, numbers + 2)) {
            return false;
        }
        track.firstSampleSize = numbers[2];
        return true;
    }

    void TrackFields(const Track& track) {
        // A track is timecode by its handler or its entry; it is kept only with a tmcd entry, a
        // chunk offset and a first sample of at least 4 bytes.
        if (track.handler == Code("tmcd") || track.entryType == Code("tmcd")) {
            if (track.entryType == Code("tmcd") && track.firstChunk != -1 &&
                track.firstSampleSize >= TimecodeSampleSize) {
                timecodes_.push_back(track);
            }
            return;
        }
        if (track.handler != Code("vide")) {
            return;
        }
        // A non-empty notPal becomes each video field's unsettable reason.
        const bool pal = track.codedWidth == CodedWidth && track.codedHeight == CodedHeight;
        const std::string notPal = pal ? "" : "the picture is not 720 x 576";
        if (track.paspAt >= 0) {
            ContainerField field = Field(FieldKind::MovPixelAspect, track.paspAt, 8, notPal);
            field.first = track.hSpacing;
            field.second = track.vSpacing;
            // E.g. pasp 16:15 on 720 x 576 gives 11520 : 8640, a 4:3 picture.
            field.aspect = DisplayAspectOf(std::uint64_t{track.hSpacing} * track.codedWidth,
                                           std::uint64_t{track.vSpacing} * track.codedHeight);
            report_.fields.push_back(std::move(field));
        }
        SizeField(FieldKind::MovCleanApertureSize, track.clefAt, track.clefWidth, track.clefHeight,
                  notPal, true);
        SizeField(FieldKind::MovProductionSize, track.profAt, track.profWidth, track.profHeight,
                  notPal, true);
        // The track's size is the coded one in some writers: then it says nothing of aspect.
        SizeField(FieldKind::MovTrackDisplaySize, track.displaySizeAt, track.displayWidth,
                  track.displayHeight, notPal, false);
    }

    void SizeField(FieldKind kind, std::int64_t at, std::uint32_t width, std::uint32_t height,
                   const std::string& notPal, bool always) {
        const AspectChoice aspect = DisplayAspectOf(width, height);
        // Clean aperture and production sizes are reported whenever present; the tkhd size only
        // where its ratio maps to an aspect.
        if (at < 0 || (!always && aspect == AspectChoice::Unchanged)) {
            return;
        }
        ContainerField field = Field(kind, at, 8, notPal);
        // E.g. 720 in 16.16 is 720 << 16, giving 720; 720.5 rounds to 721.
        field.first = (width + FixedOne / 2) / FixedOne;
        field.second = (height + FixedOne / 2) / FixedOne;
        field.aspect = aspect;
        report_.fields.push_back(std::move(field));
    }

    // The first sample of every timecode track, once the media data boxes are all known: it
    // must lie inside one of them.
    bool TimecodeSamples() {
        for (const Track& track : timecodes_) {
            const std::int64_t at = track.firstChunk;
            bool inside = false;
            for (const Box& box : mediaData_) {
                // The 4-byte sample must lie wholly within some mdat's data.
                inside = inside || (at >= box.data && box.end - at >= TimecodeSampleSize);
            }
            if (!inside) {
                return Malformed("the timecode track's sample lies outside the media data",
                                 at < 0 ? 0 : at);
            }
            // Two tracks sharing a sample would each set it at their own rate.
            for (const ContainerField& other : report_.fields) {
                // The half-open ranges [at, at + 4) and [offset, offset + length) overlap, checked
                // against every field reported so far.
                if (other.offset < at + TimecodeSampleSize && at < other.offset + other.length) {
                    return Malformed("two timecode tracks share their sample", at);
                }
            }
            std::uint8_t bytes[TimecodeSampleSize];
            if (!Read(at, bytes, sizeof bytes)) {
                return false;
            }
            // Drop-frame is named first, then counter, then a zero frame rate.
            std::string why;
            if (track.tmcdFlags & TmcdDropFrame) {
                why = "it counts drop-frame timecode";
            } else if (track.tmcdFlags & TmcdCounter) {
                why = "it is a counter, not a timecode";
            } else if (track.tmcdFrames == 0) {
                why = "its number of frames a second is 0";
            }
            ContainerField field = Field(FieldKind::MovTimecodeSample, at, sizeof bytes, why);
            field.first = Be32(bytes);
            field.second = track.tmcdFrames;
            // Only a sample with no unsettable reason gets its frame number shown as timecode
            // text.
            if (why.empty()) {
                field.timecode = FrameNumberText(field.first, track.tmcdFrames);
            }
            report_.fields.push_back(std::move(field));
        }
        return true;
    }

    static ContainerField Field(FieldKind kind, std::int64_t at, std::int64_t length,
                                const std::string& unsettable) {
        ContainerField field;
        field.kind = kind;
        field.offset = at;
        field.length = length;
        field.unsettable = unsettable;
        return field;
    }

    // `count` big-endian 32-bit numbers from `from` bytes into the box's data, which the
    // caller has checked hold them.
    bool ReadNumbers(const Box& box, std::int64_t from, int count, std::uint32_t* numbers) {
        std::uint8_t bytes[12];
        // A short box returns true leaving `numbers` unchanged, so the caller's zeros stand; at
        // most three numbers fit `bytes`.
        if (box.end - box.data < from + 4 * count) {
            return true;
        }
        if (!Read(box.data + from, bytes, 4 * count)) {
            return false;
        }
        for (int i = 0; i < count; ++i) {
            numbers[i] = Be32(bytes + 4 * i);
        }
        return true;
    }

    bool Read(std::int64_t at, void* buffer, std::int64_t count) {
        if (source_.ReadAt(at, buffer, count)) {
            return true;
        }
        // Each failed read reports the byte it began at.
        report_.status = ContainerStatus::ReadFailed;
        report_.problem = "reading failed at byte " + std::to_string(at);
        return false;
    }

    // Returns false so callers can return it straight on.
    bool Malformed(const std::string& what, std::int64_t at) {
        report_.status = ContainerStatus::Malformed;
        report_.problem = what + " at byte " + std::to_string(at);
        return false;
    }

    ByteSource& source_;
    ContainerReport& report_;
    int boxes_ = 0;
    std::uint32_t parents_[MaxBoxDepth] = {};
    // Every depth-0 mdat, kept so TimecodeSamples can check samples against all of them.
    std::vector<Box> mediaData_;
    // Copies of the kept timecode tracks, read in file order after the walk.
    std::vector<Track> timecodes_;
};

// The box types a movie's first box can have.
bool TopLevelType(std::uint32_t type) {
    for (const std::uint32_t known :
         {Code("ftyp"), Code("moov"), Code("mdat"), Code("wide"), Code("free"), Code("skip")}) {
        if (type == known) {
            return true;
        }
    }
    return false;
}

} // namespace

bool LooksLikeQuickTime(ByteSource& source) {
    std::uint8_t head[BoxHeaderSize];
    const std::int64_t size = source.Size();
    if (size < BoxHeaderSize || !source.ReadAt(0, head, sizeof head)) {
        return false;
    }
    const std::uint32_t boxSize = Be32(head);
    // The first box's size must be 0 (to the end), 1 (64-bit), or from 8 up to the file's size;
    // e.g. 4 is refused.
    return TopLevelType(Be32(head + 4)) &&
           (boxSize <= 1 || (boxSize >= BoxHeaderSize && boxSize <= size));
}

ContainerReport WalkQuickTime(ByteSource& source) {
    ContainerReport report;
    report.kind = ContainerKind::QuickTime;
    // Every failure sets its own status; Walk sets Ok only after the last step succeeds.
    report.status = ContainerStatus::Malformed;
    QuickTimeWalker(source, report).Walk();
    return report;
}
