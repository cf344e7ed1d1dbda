/*
 * Checks that a byte source is an AVI file's chain of RIFF parts and collects the header fields a
 * report can show: each video stream's vprp frame aspect, the INFO list's ISMP timecode text and
 * any IDIT recording date text. WalkRiff hands a report that starts as Malformed to a RiffWalker.
 * Walk steps over the top-level parts and calls List on each. List reads chunk headers, recurses
 * through SubList into nested LIST chunks and passes field chunks to FrameAspect, TimecodeText or
 * CreationDate, which append to the report. Any failure writes status and problem into the shared
 * report and returns false, unwinding the whole walk, so only a walk that reaches the source's end
 * sets Ok.
 */
#include "engine/riffwalk.h"

#include "engine/containerbytes.h"
#include "engine/containerdates.h"

#include <cstdint>
#include <string>

using namespace container;

namespace {

constexpr std::int64_t ChunkHeaderSize = 8; // id, size (little-endian), then the data
constexpr std::int64_t ListTypeSize = 4;    // a RIFF or LIST chunk's data opens with its type
constexpr int MaxListDepth = 8;             // AVI nests three deep; anything deeper is bogus
// Counted by List across every part and depth of one walk, so a file of many small parts cannot
// multiply the limit.
constexpr int MaxChunks = 1 << 20;          // headers and indexes, the frames' lists not entered

// The OpenDML video properties header: five 32-bit fields, then the frame aspect ratio.
constexpr std::int64_t VprpFrameAspectAt = 20;
constexpr std::int64_t VprpFixedSize = 36;

// Chunk ids as they read little-endian from the file.
constexpr std::uint32_t Id(const char (&c)[5]) {
    // The first character lands in the lowest byte, so Id("RIFF") equals Le32 of the bytes 'R' 'I'
    // 'F' 'F' as the file stores them.
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(c[0])) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(c[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(c[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(c[3])) << 24;
}

std::string IdText(std::uint32_t id) {
    // Reverses the byte order so that the id's first character sits in the top byte before it
    // reaches CodeText.
    return CodeText((id & 0xFF) << 24 | (id >> 8 & 0xFF) << 16 | (id >> 16 & 0xFF) << 8 | id >> 24);
}

class RiffWalker {
public:
    RiffWalker(ByteSource& source, ContainerReport& report) : source_(source), report_(report) {}

    void Walk() {
        const std::int64_t size = source_.Size();
        std::int64_t at = 0;
        // The first part must be 'AVI ' and each later one 'AVIX'; the loop ends only when a part
        // ends exactly at the source's size.
        for (bool first = true; at < size; first = false) {
            std::uint8_t head[ChunkHeaderSize + ListTypeSize];
            // Fewer than twelve bytes left cannot hold another part's header and type; this also
            // rejects a source shorter than one header.
            if (size - at < static_cast<std::int64_t>(sizeof head)) {
                Malformed("bytes after the last RIFF part", at);
                return;
            }
            if (!Read(at, head, sizeof head)) {
                return;
            }
            const std::uint32_t form = Le32(head + ChunkHeaderSize);
            if (Le32(head) != Id("RIFF") || form != (first ? Id("AVI ") : Id("AVIX"))) {
                Malformed("bytes after the last RIFF part", at);
                return;
            }
            // The four type bytes are counted in the size, so a size of exactly 4 is a part with
            // an empty list.
            if (Le32(head + 4) < ListTypeSize) {
                Malformed("a RIFF part too short for its type", at);
                return;
            }
            // List gets the data end without the pad byte, while `next` includes it.
            const std::int64_t next = ChunkEnd(at, Le32(head + 4), size, "RIFF");
            if (next < 0 || !List(at + ChunkHeaderSize + ListTypeSize,
                                  at + ChunkHeaderSize + Le32(head + 4), 1, form)) {
                return;
            }
            at = next;
        }
        report_.status = ContainerStatus::Ok;
    }

private:
    // Where the chunk at `at` with `dataSize` ends, with its pad byte, inside `end`; -1 (and
    // the report says so) if it runs past `end`. A missing pad byte at the very end is allowed.
    std::int64_t ChunkEnd(std::int64_t at, std::uint32_t dataSize, std::int64_t end,
                          const std::string& id) {
        // Both sides are 64-bit and the right side is never negative here: Walk and List first
        // check that a header fits before `end`.
        if (dataSize > end - at - ChunkHeaderSize) {
            Malformed("chunk '" + id + "' runs past the end of its list or the file", at);
            return -1;
        }
        const std::int64_t dataEnd = at + ChunkHeaderSize + dataSize;
        // Example: at 100, size 5 and end 200 give a data end of 113 and a next chunk at 114; with
        // end 113 the result is 113.
        return dataEnd < end ? dataEnd + (dataSize & 1) : dataEnd;
    }

    // The chunks of a RIFF or LIST chunk of `type`, data from `begin` to `end`.
    bool List(std::int64_t begin, std::int64_t end, int depth, std::uint32_t type) {
        // Reset for each list, so a vprp counts only after the 'strh' in the same 'strl' said
        // 'vids'.
        std::uint32_t streamType = 0; // in a 'strl': its 'strh' fccType
        for (std::int64_t at = begin; at < end;) {
            std::uint8_t head[ChunkHeaderSize];
            if (end - at < ChunkHeaderSize) {
                Malformed("a chunk header cut short by the end of its list", at);
                return false;
            }
            if (++chunks_ > MaxChunks) {
                Malformed("more chunks than any AVI header holds", at);
                return false;
            }
            if (!Read(at, head, sizeof head)) {
                return false;
            }
            const std::uint32_t id = Le32(head);
            const std::uint32_t dataSize = Le32(head + 4);
            const std::int64_t next = ChunkEnd(at, dataSize, end, IdText(id));
            if (next < 0) {
                return false;
            }
            const std::int64_t data = at + ChunkHeaderSize;
            // The LIST id wins over the field cases, and IDIT is taken in any list, while ISMP is
            // taken only inside 'INFO'.
            if (id == Id("LIST")) {
                if (!SubList(at, data, dataSize, depth)) {
                    return false;
                }
            } else if (type == Id("strl") && id == Id("strh") && dataSize >= 4) {
                std::uint8_t fcc[4];
                if (!Read(data, fcc, sizeof fcc)) {
                    return false;
                }
                streamType = Le32(fcc);
            } else if (type == Id("strl") && id == Id("vprp") && streamType == Id("vids") &&
                       dataSize >= VprpFixedSize) {
                if (!FrameAspect(data + VprpFrameAspectAt)) {
                    return false;
                }
            } else if (type == Id("INFO") && id == Id("ISMP")) {
                if (!TimecodeText(data, dataSize)) {
                    return false;
                }
            } else if (id == Id("IDIT")) {
                if (!CreationDate(data, dataSize)) {
                    return false;
                }
            }
            at = next;
        }
        return true;
    }

    bool SubList(std::int64_t at, std::int64_t data, std::uint32_t dataSize, int depth) {
        if (dataSize < ListTypeSize) {
            Malformed("a LIST chunk too short for its type", at);
            return false;
        }
        std::uint8_t listType[ListTypeSize];
        if (!Read(data, listType, sizeof listType)) {
            return false;
        }
        const std::uint32_t type = Le32(listType);
        // The frames and their index entries: nothing to read in there.
        if (type == Id("movi") || type == Id("rec ")) {
            // ChunkEnd has already checked that the skipped list fits its parent, and none of its
            // chunks count toward MaxChunks.
            return true;
        }
        // Walk's parts are depth 1, so lists nest at most eight deep before this refuses them.
        if (depth >= MaxListDepth) {
            Malformed("LIST chunks nested deeper than any AVI has them", at);
            return false;
        }
        return List(data + ListTypeSize, data + dataSize, depth + 1, type);
    }

    bool FrameAspect(std::int64_t at) {
        std::uint8_t bytes[4];
        if (!Read(at, bytes, sizeof bytes)) {
            return false;
        }
        ContainerField field;
        field.kind = FieldKind::AviFrameAspect;
        field.offset = at;
        field.length = sizeof bytes;
        const std::uint32_t value = Le32(bytes);
        // The high 16 bits are the first term and the low 16 bits the second: 0x00100009 gives 16
        // and 9.
        field.first = value >> 16;
        field.second = value & 0xFFFF;
        field.aspect = DisplayAspectOf(field.first, field.second);
        report_.fields.push_back(std::move(field));
        return true;
    }

    bool TimecodeText(std::int64_t at, std::uint32_t dataSize) {
        constexpr std::uint32_t MaxText = 64; // an SMPTE timecode takes 12 with its NUL
        ContainerField field;
        field.kind = FieldKind::AviTimecodeText;
        field.offset = at;
        field.length = dataSize;
        // Data longer than 64 bytes is still reported with its offset and full length, but without
        // a timecode and as unsettable.
        if (dataSize <= MaxText) {
            char text[MaxText];
            if (!Read(at, text, dataSize)) {
                return false;
            }
            field.timecode = TimecodeOfText(std::string_view(text, dataSize));
        }
        if (field.timecode.empty()) {
            field.unsettable = "it holds no timecode";
        }
        report_.fields.push_back(std::move(field));
        return true;
    }

    // The recording date a camera's AVI carries, as text; only its date's characters are the
    // field, the line end and NUL after them stay.
    bool CreationDate(std::int64_t at, std::uint32_t dataSize) {
        constexpr std::uint32_t MaxText = 64;
        ContainerField field;
        field.kind = FieldKind::AviCreationDate;
        field.offset = at;
        field.length = dataSize;
        if (dataSize <= MaxText) {
            char text[MaxText];
            if (!Read(at, text, dataSize)) {
                return false;
            }
            const std::string_view whole(text, dataSize);
            if (const std::optional<IditDate> date = ReadIditText(whole)) {
                field.date = date->seconds;
                // The field shrinks to the date's own characters, so a rewrite leaves the line end
                // and NUL after it untouched.
                field.length = date->length;
                field.timecode =
                    std::string(whole.substr(0, static_cast<std::size_t>(date->length)));
            }
        }
        // Covers data over 64 bytes and text ReadIditText rejects alike.
        if (!field.date) {
            field.unsettable = "it holds no date";
        }
        report_.fields.push_back(std::move(field));
        return true;
    }

    bool Read(std::int64_t at, void* buffer, std::int64_t count) {
        if (source_.ReadAt(at, buffer, count)) {
            return true;
        }
        // A failed read overrides whatever status the report had, and the caller stops at once.
        report_.status = ContainerStatus::ReadFailed;
        report_.problem = "reading failed at byte " + std::to_string(at);
        return false;
    }

    void Malformed(const std::string& what, std::int64_t at) {
        report_.status = ContainerStatus::Malformed;
        report_.problem = what + " at byte " + std::to_string(at);
    }

    ByteSource& source_;
    ContainerReport& report_;
    // Shared by every nested List call; it is never reset during a walk.
    int chunks_ = 0;
};

} // namespace

// Checks only the first twelve bytes: "RIFF", any size, then "AVI ".
bool LooksLikeAvi(ByteSource& source) {
    std::uint8_t head[ChunkHeaderSize + ListTypeSize];
    return source.Size() >= static_cast<std::int64_t>(sizeof head) &&
           source.ReadAt(0, head, sizeof head) && Le32(head) == Id("RIFF") &&
           Le32(head + ChunkHeaderSize) == Id("AVI ");
}

ContainerReport WalkRiff(ByteSource& source) {
    ContainerReport report;
    report.kind = ContainerKind::Avi;
    // Stays Malformed unless Walk reaches the end of the source or a read fails.
    report.status = ContainerStatus::Malformed;
    RiffWalker(source, report).Walk();
    return report;
}
