// The chunk and box walkers on small containers built here byte by byte, whole and broken.

#include "engine/containerfields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Concatenates the parts in order into one new buffer; an empty list gives an empty buffer.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}
// Writes the low n bytes of v least significant first, so Le(0x1234, 2) gives 0x34 0x12; bits
// above 8 * n are dropped.
Bytes Le(std::uint64_t v, int n) {
    Bytes b;
    for (int i = 0; i < n; ++i) {
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    return b;
}
// Same bytes as Le but most significant first, so Be(0x1234, 2) gives 0x12 0x34, the order the
// QuickTime sizes and fields below use.
Bytes Be(std::uint64_t v, int n) {
    Bytes b;
    for (int i = n - 1; i >= 0; --i) {
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    return b;
}
// Copies the string's bytes with no terminator added; a NUL kept inside the std::string, as with
// the length-12 constructor below, is copied like any other byte.
Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}
Bytes Zeros(std::size_t n) {
    return Bytes(n, 0);
}

// RIFF: id, little-endian size, data, a pad byte after odd data.
Bytes Chunk(const std::string& id, const Bytes& data) {
    // The size field counts only the data and never the pad byte, so a 5-byte chunk takes 4 + 4 +
    // 5 + 1 = 14 bytes in the file.
    Bytes c = Cat({Text(id), Le(data.size(), 4), data});
    if (data.size() % 2) {
        c.push_back(0);
    }
    return c;
}
// A list is itself a chunk whose data is the 4-byte form type followed by the child chunks;
// passing "RIFF" as id makes a top-level part instead of a LIST.
Bytes List(const std::string& type, std::initializer_list<Bytes> chunks,
           const std::string& id = "LIST") {
    Bytes data = Text(type);
    for (const Bytes& c : chunks) {
        data.insert(data.end(), c.begin(), c.end());
    }
    return Chunk(id, data);
}
// OpenDML video properties of a 720 x 576 progressive frame of aspect x:y.
Bytes Vprp(std::uint32_t x, std::uint32_t y) {
    // The aspect lands at data offset 20 as two little-endian 16-bit halves, y first and then x,
    // which is why the tests read it at the vprp id plus 8 + 20 and see 0x03 0x00 0x04 0x00 for
    // 4:3.
    return Cat({Zeros(8), Le(25, 4), Le(720, 4), Le(576, 4), Le(y, 2), Le(x, 2), Le(720, 4),
                Le(576, 4), Le(1, 4), Le(576, 4), Le(720, 4), Le(576, 4), Le(720, 4), Zeros(16)});
}

constexpr std::int64_t RiffHeader = 12;

// An AVI as ffmpeg lays it out, with a second (OpenDML) RIFF part.
Bytes Avi() {
    // Each strl's strh opens with its stream type, and only the video stream's vprp, the first in
    // the file, is reported.
    return Cat(
        {List("AVI ",
              {List("hdrl", {Chunk("avih", Zeros(56)),
                             List("strl", {Chunk("strh", Cat({Text("vids"), Zeros(52)})),
                                           Chunk("strf", Zeros(40)), Chunk("vprp", Vprp(4, 3))}),
                             // An audio stream's vprp, if any, is no picture's.
                             List("strl", {Chunk("strh", Cat({Text("auds"), Zeros(52)})),
                                           Chunk("vprp", Vprp(4, 3))})}),
               List("INFO", {Chunk("ISFT", Text("Lavf\0")), // odd: padded
                             Chunk("ISMP", Text(std::string("09:00:00:00\0", 12)))}),
               List("movi", {Chunk("00dc", Zeros(3))})},
              "RIFF"),
         List("AVIX", {List("movi", {Chunk("00dc", Zeros(7))})}, "RIFF")});
}

// QuickTime: big-endian size, type, data; full boxes open with version and flags.
Bytes Box(const std::string& type, const Bytes& data) {
    // The size counts the 8-byte header as well, so an empty box is 8 bytes: a size of 8, then the
    // type.
    return Cat({Be(8 + data.size(), 4), Text(type), data});
}
// A 32-bit size of 1 says a 64-bit size follows the type; that size counts the 16-byte header, so
// the data starts 16 bytes in.
Bytes LargeBox(const std::string& type, const Bytes& data) {
    return Cat({Be(1, 4), Text(type), Be(16 + data.size(), 8), data});
}
Bytes Boxes(const std::string& type, std::initializer_list<Bytes> children) {
    return Box(type, Cat(children));
}
// Version is one byte and the three flag bytes stay zero; the creation-date test passes version 1
// to give its tkhd a 64-bit time.
Bytes FullBox(const std::string& type, const Bytes& data, std::uint8_t version = 0) {
    return Box(type, Cat({Be(version, 1), Zeros(3), data}));
}
// 16.16 fixed point with the whole part in the high half: Fixed(768, 576) is 0x03000000 then
// 0x02400000.
Bytes Fixed(std::uint32_t w, std::uint32_t h) {
    return Cat({Be(std::uint64_t{w} << 16, 4), Be(std::uint64_t{h} << 16, 4)});
}
// The 72 zero bytes come before width and height, so the display size sits 4 + 4 + 72 = 80 bytes
// past the start of the type, the tkhd + 4 + 76 the tests check.
Bytes TrackHeader(std::uint32_t w, std::uint32_t h) {
    return FullBox("tkhd", Cat({Zeros(72), Fixed(w, h)}));
}
// Builds a handler whose second four bytes name the track kind, vide or tmcd here.
Bytes Handler(const std::string& type) {
    return FullBox("hdlr", Cat({Text("mhlr"), Text(type), Zeros(13)}));
}
Bytes VideoEntry() {
    // 86 bytes of visual sample entry, then pasp 16:15 and the four zero bytes some writers end
    // the list with.
    const Bytes fixedPart = Cat({Zeros(6), Be(1, 2), Zeros(16), Be(720, 2), Be(576, 2), Zeros(50)});
    // pasp holds horizontal then vertical spacing: 720 stored pixels times 16/15 is 768 wide, and
    // 768:576 is the 4:3 the reader reports.
    return Box("dvcp", Cat({fixedPart, Box("fiel", Be(0x0100, 2)),
                            Box("pasp", Cat({Be(16, 4), Be(15, 4)})), Zeros(4)}));
}
// The flags word and the frames byte are what the tests vary: flags 1 makes a timecode the writer
// leaves alone, and the frames byte is the rate a sample is counted at.
Bytes TimecodeEntry(std::uint32_t flags, std::uint8_t frames) {
    return Box("tmcd", Cat({Zeros(6), Be(1, 2), Zeros(4), Be(flags, 4), Be(25, 4), Be(1, 4),
                            Be(frames, 1), Zeros(1)}));
}
// One entry, counted in the 4 bytes after version and flags.
Bytes Stsd(const Bytes& entry) {
    return FullBox("stsd", Cat({Be(1, 4), entry}));
}

// 810 000 frames at 25 a second, the count the mdat sample holds.
constexpr std::uint32_t NineHours = 9 * 3600 * 25;

// Settings Mov() turns into a readable file, or, with a shifted sample offset, into a broken one;
// the defaults give flags 0 and 25 frames.
struct MovLayout {
    std::uint32_t tmcdFlags = 0;
    std::uint8_t tmcdFrames = 25;
    std::int64_t sampleShift = 0; // moves the timecode sample's offset
};

// A MOV with a 64-bit mdat before the movie, a video track and a timecode track whose one
// sample is in the mdat, found through co64, and a last box of size 0 (to the end).
Bytes Mov(const MovLayout& layout = {}) {
    // Twenty bytes, 8 of header and 12 of brand data, which puts mdat at offset 20.
    const Bytes ftyp = Box("ftyp", Cat({Text("qt  "), Zeros(4), Text("qt  ")}));
    // A 36-byte mdat: 16 bytes of header, 8 zero bytes, the 4-byte frame counter, then 8 more
    // zeros.
    const Bytes mdat = LargeBox("mdat", Cat({Zeros(8), Be(NineHours, 4), Zeros(8)}));
    // 20 for ftyp, 16 for mdat's header and 8 for the zeros before the counter make offset 44 by
    // default, the same spot the test reaches as the mdat type at 24, plus 12 + 8.
    const auto sampleAt = static_cast<std::uint64_t>(static_cast<std::int64_t>(ftyp.size()) + 16 +
                                                     8 + layout.sampleShift);
    // Only the pasp, the clef and prof sizes and the tkhd of this track are reported; enof keeps
    // the 720 encoded width and is never written.
    const Bytes video = Boxes(
        "trak",
        {TrackHeader(768, 576),
         Boxes("mdia",
               {Handler("vide"),
                Boxes("minf", {Boxes("stbl", {Stsd(VideoEntry()),
                                              FullBox("stco", Cat({Be(1, 4), Be(0, 4)}))})})}),
         Boxes("tapt", {FullBox("clef", Fixed(768, 576)), FullBox("prof", Fixed(768, 576)),
                        FullBox("enof", Fixed(720, 576))})});
    // Its tkhd has zero width and height, and only one MovTrackDisplaySize, the video track's, is
    // reported.
    const Bytes timecode = Boxes(
        "trak",
        {TrackHeader(0, 0),
         Boxes("mdia",
               {Handler("tmcd"),
                Boxes("minf",
                      {Boxes("stbl", {Stsd(TimecodeEntry(layout.tmcdFlags, layout.tmcdFrames)),
                                      FullBox("stsz", Cat({Be(4, 4), Be(1, 4)})),
                                      FullBox("co64", Cat({Be(1, 4), Be(sampleAt, 8)}))})})})});
    // A size of 0 makes the free box run to the end of the file, 8 + 5 bytes here, and the reader
    // must accept it as the last box.
    return Cat({ftyp, mdat, Boxes("moov", {video, timecode}), Be(0, 4), Text("free"), Zeros(5)});
}

// Index of the first match at or after from, or -1; from must not pass the end. The tests add
// fixed steps to it from an id or a type to reach a field.
std::int64_t Find(const Bytes& bytes, const std::string& what, std::size_t from = 0) {
    const Bytes needle = Text(what);
    const auto at = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(),
                                needle.begin(), needle.end());
    return at == bytes.end() ? -1 : at - bytes.begin();
}

// Takes the bytes by value, so the source reads a copy that lives for the whole call.
ContainerReport Read(Bytes bytes) {
    MemoryBytes source(bytes);
    return ReadContainerFields(source);
}

// Applies the targets to a copy; checks that it changed nothing but the fields written.
Bytes Apply(const Bytes& original, const ContainerTargets& targets, ContainerChanges* out) {
    // Reads and writes go through the one MemoryBytes over the copy, passed as both arguments, so
    // original stays as it was to compare against.
    Bytes bytes = original;
    MemoryBytes file(bytes);
    *out = ApplyContainerFields(file, file, targets);
    // A report holding only the written fields, so a changed byte outside all of them fails the
    // test with its index.
    ContainerReport written;
    written.fields = out->written;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != original[i]) {
            EXPECT_TRUE(WithinContainerField(written, static_cast<std::int64_t>(i))) << i;
        }
    }
    return bytes;
}

// Field kinds in report order, so one comparison checks both which fields were found and their
// order.
std::vector<FieldKind> Kinds(const ContainerReport& report) {
    std::vector<FieldKind> kinds;
    for (const ContainerField& f : report.fields) {
        kinds.push_back(f.kind);
    }
    return kinds;
}

TEST(ContainerFields, AviVprpOfTheVideoStreamAndIsmp) {
    const Bytes avi = Avi();
    const ContainerReport report = Read(avi);
    ASSERT_EQ(report.status, ContainerStatus::Ok) << report.problem;
    EXPECT_EQ(report.kind, ContainerKind::Avi);
    ASSERT_EQ(Kinds(report),
              (std::vector<FieldKind>{FieldKind::AviFrameAspect, FieldKind::AviTimecodeText}));
    EXPECT_EQ(report.fields[0].offset, Find(avi, "vprp") + 8 + 20);
    EXPECT_EQ(report.fields[0].length, 4);
    EXPECT_EQ(report.fields[0].aspect, AspectChoice::Normal4x3);
    // The text starts right after the 8 bytes of id and size and keeps its NUL within the 12
    // bytes.
    EXPECT_EQ(report.fields[1].offset, Find(avi, "ISMP") + 8);
    EXPECT_EQ(report.fields[1].length, 12);
    EXPECT_EQ(report.fields[1].timecode, "09:00:00:00");

    ContainerChanges changes;
    // The third target, a date, is left empty, so only the aspect and the timecode can be written.
    const Bytes fixed = Apply(avi, {AspectChoice::Wide16x9, "10:00:00:00", {}}, &changes);
    EXPECT_EQ(changes.written.size(), 2u);
    const auto aspectAt = static_cast<std::size_t>(report.fields[0].offset);
    EXPECT_EQ(Bytes(fixed.begin() + aspectAt, fixed.begin() + aspectAt + 4),
              (Bytes{0x09, 0x00, 0x10, 0x00})); // 0x00100009: 16:9
    const auto textAt = static_cast<std::size_t>(report.fields[1].offset);
    EXPECT_EQ(Bytes(fixed.begin() + textAt, fixed.begin() + textAt + 12),
              Text(std::string("10:00:00:00\0", 12)));
    const ContainerReport after = Read(fixed);
    EXPECT_EQ(after.fields[0].aspect, AspectChoice::Wide16x9);
    EXPECT_EQ(after.fields[1].timecode, "10:00:00:00");

    // Only what is asked for: aspect alone leaves the timecode, and back to 4:3.
    const Bytes normal = Apply(fixed, {AspectChoice::Normal4x3, {}, {}}, &changes);
    EXPECT_EQ(changes.written.size(), 1u);
    EXPECT_EQ(Bytes(normal.begin() + aspectAt, normal.begin() + aspectAt + 4),
              (Bytes{0x03, 0x00, 0x04, 0x00}));
    EXPECT_EQ(Read(normal).fields[1].timecode, "10:00:00:00");
}

// Five fields in tree order: the sample entry's pasp, tapt's clef and prof, the video tkhd, then
// the timecode sample in mdat; every one but the sample reads as 4:3.
TEST(ContainerFields, MovPaspTaptTkhdAndTheTimecodeSample) {
    const Bytes mov = Mov();
    const ContainerReport report = Read(mov);
    ASSERT_EQ(report.status, ContainerStatus::Ok) << report.problem;
    EXPECT_EQ(report.kind, ContainerKind::QuickTime);
    ASSERT_EQ(Kinds(report),
              (std::vector<FieldKind>{FieldKind::MovPixelAspect, FieldKind::MovCleanApertureSize,
                                      FieldKind::MovProductionSize, FieldKind::MovTrackDisplaySize,
                                      FieldKind::MovTimecodeSample}));
    for (const ContainerField& f : report.fields) {
        if (f.kind != FieldKind::MovTimecodeSample) {
            EXPECT_EQ(f.aspect, AspectChoice::Normal4x3) << FieldName(f.kind);
        }
    }
    // The field starts right after the pasp type, at the horizontal spacing.
    EXPECT_EQ(report.fields[0].offset, Find(mov, "pasp") + 4);
    EXPECT_EQ(report.fields[1].offset, Find(mov, "clef") + 8);
    EXPECT_EQ(report.fields[2].offset, Find(mov, "prof") + 8);
    EXPECT_EQ(report.fields[3].offset, Find(mov, "tkhd") + 4 + 76);
    EXPECT_EQ(report.fields[4].offset, Find(mov, "mdat") + 12 + 8);
    EXPECT_EQ(report.fields[4].first, NineHours);
    EXPECT_EQ(report.fields[4].timecode, "09:00:00:00");

    ContainerChanges changes;
    const Bytes fixed = Apply(mov, {AspectChoice::Wide16x9, "10:00:00:00", {}}, &changes);
    EXPECT_EQ(changes.written.size(), 5u);
    const auto at = [&](std::size_t k, std::size_t n) {
        const auto from = fixed.begin() + report.fields[k].offset;
        return Bytes(from, from + static_cast<std::ptrdiff_t>(n));
    };
    // 720 * 64 / 45 = 1024, and 1024:576 is 16:9, so pasp, clef, prof and tkhd all move to a 1024
    // width while the height stays 576.
    EXPECT_EQ(at(0, 8), Cat({Be(64, 4), Be(45, 4)}));
    EXPECT_EQ(at(1, 8), Fixed(1024, 576));
    EXPECT_EQ(at(2, 8), Fixed(1024, 576));
    EXPECT_EQ(at(3, 8), Fixed(1024, 576));
    // Ten hours at 25 a second, 900 000 frames, written over the counter in mdat.
    EXPECT_EQ(at(4, 4), Be(10 * 3600 * 25, 4));
    EXPECT_EQ(Read(fixed).fields[4].timecode, "10:00:00:00");
}

TEST(ContainerFields, TimecodeSampleAtTheEntrysFrameRate) {
    // 50 frames a second (a field count, as some writers do): 10 h is 1 800 000.
    ContainerChanges changes;
    MovLayout layout;
    layout.tmcdFrames = 50;
    // With the aspect Unchanged, only the sample can be written.
    const Bytes fixed = Apply(Mov(layout), {AspectChoice::Unchanged, "10:00:00:24", {}}, &changes);
    ASSERT_EQ(changes.written.size(), 1u);
    // 10 * 3600 * 50 + 24 = 1 800 024: the frames part of the text is added as frames at the
    // entry's rate, not at 25.
    EXPECT_EQ(changes.written[0].first, 10u * 3600 * 50 + 24);
    EXPECT_EQ(Read(fixed).fields.back().timecode, "10:00:00:24");
}

TEST(ContainerFields, FieldsOfAFormNotWrittenAreLeftAndSaidSo) {
    MovLayout drop;
    drop.tmcdFlags = 1;
    const Bytes mov = Mov(drop);
    ContainerChanges changes;
    // With flags 1 the reader still finds the sample, but Apply returns the file unchanged and
    // lists the field under leftAlone with a reason.
    EXPECT_EQ(Apply(mov, {AspectChoice::Unchanged, "10:00:00:00", {}}, &changes), mov);
    ASSERT_EQ(changes.leftAlone.size(), 1u);
    EXPECT_FALSE(changes.leftAlone[0].unsettable.empty());

    Bytes avi = Avi();
    const auto text = static_cast<std::size_t>(Find(avi, "ISMP") + 8);
    avi[text] = 'x'; // not a timecode: never guessed at
    // Each Apply assigns all of changes, so these counts are this call's alone.
    EXPECT_EQ(Apply(avi, {AspectChoice::Unchanged, "10:00:00:00", {}}, &changes), avi);
    EXPECT_EQ(changes.leftAlone.size(), 1u);
    EXPECT_TRUE(changes.written.empty());
}

// A broken tree: reported, and not one byte written.
struct Broken {
    const char* what;
    std::function<Bytes()> make;
};

// Overwrites 4 bytes at at in place, in either byte order, so at + 4 must not pass the end.
void Put32(Bytes& b, std::int64_t at, std::uint64_t v, bool bigEndian) {
    const Bytes n = bigEndian ? Be(v, 4) : Le(v, 4);
    std::copy(n.begin(), n.end(), b.begin() + at);
}

// For each case the reader must report Malformed with a reason, and Apply, asked to change
// everything, must leave every byte alone and write nothing.
TEST(ContainerFields, BrokenTreesAreReportedAndLeftAlone) {
    const Broken cases[] = {
        {"AVI cut short in its header",
         [] {
             Bytes b = Avi();
             // Truncates right at the strf id inside the first strl, so the lists around it claim
             // more bytes than remain.
             b.resize(static_cast<std::size_t>(Find(b, "strf")));
             return b;
         }},
        {"AVI chunk past its list",
         [] {
             Bytes b = Avi();
             // The size field is 4 bytes after the id, and 5000 is far past the end of the
             // enclosing strl.
             Put32(b, Find(b, "vprp") + 4, 5000, false);
             return b;
         }},
        {"AVI list past the file",
         [] {
             Bytes b = Avi();
             // hdrl's LIST size sits just before its form type, 4 bytes back.
             Put32(b, Find(b, "hdrl") - 4, 0x7FFFFFF0, false);
             return b;
         }},
        {"AVI with bytes after its last part",
         [] {
             // Twelve bytes follow the AVIX part and form no RIFF part of their own.
             return Cat({Avi(), Text("JUNKJUNKJUNK")});
         }},
        {"AVI lists nested too deep",
         [] {
             Bytes inner = Chunk("ISMP", Text("09:00:00:00"));
             // Twelve INFO levels inside the RIFF, deeper than the reader follows.
             for (int i = 0; i < 12; ++i) {
                 inner = List("INFO", {inner});
             }
             return List("AVI ", {inner}, "RIFF");
         }},
        {"MOV cut short in its movie",
         [] {
             Bytes b = Mov();
             b.resize(static_cast<std::size_t>(Find(b, "tapt")));
             return b;
         }},
        {"MOV box smaller than its header",
         [] {
             Bytes b = Mov();
             // A size of 4 is below the 8 bytes of size and type, so the next box would start
             // inside this one's header.
             Put32(b, Find(b, "tapt") - 4, 4, true);
             return b;
         }},
        {"MOV 64-bit size 0, which would never move on",
         [] {
             Bytes b = Mov();
             const std::int64_t mdat = Find(b, "mdat");
             // The 64-bit size follows the 4-byte type, so zeroing both halves at mdat + 4 and
             // mdat + 8 makes it 0, a step that goes nowhere.
             Put32(b, mdat + 4, 0, true);
             Put32(b, mdat + 8, 0, true);
             return b;
         }},
        {"MOV 64-bit size past the file",
         [] {
             Bytes b = Mov();
             // Setting the high half to 1 makes the size at least 2^32, far more than the file
             // holds.
             Put32(b, Find(b, "mdat") + 4, 1, true);
             return b;
         }},
        {"MOV child past its parent",
         [] {
             Bytes b = Mov();
             // stbl's size field is 4 bytes before its type, and 4096 runs past minf, its parent.
             const std::int64_t stbl = Find(b, "stbl") - 4;
             Put32(b, stbl, 4096, true);
             return b;
         }},
        {"MOV boxes nested too deep",
         [] {
             Bytes inner = Box("free", {});
             // Twenty moov levels around an empty free box.
             for (int i = 0; i < 20; ++i) {
                 inner = Box("moov", inner);
             }
             return inner;
         }},
        {"MOV timecode sample outside the media data",
         [] {
             MovLayout layout;
             layout.sampleShift = 200; // into the movie's own boxes
             return Mov(layout);
         }},
    };
    for (const Broken& c : cases) {
        const Bytes bytes = c.make();
        const ContainerReport report = Read(bytes);
        EXPECT_EQ(report.status, ContainerStatus::Malformed) << c.what;
        EXPECT_FALSE(report.problem.empty()) << c.what;
        ContainerChanges changes;
        EXPECT_EQ(Apply(bytes, {AspectChoice::Wide16x9, "10:00:00:00", {}}, &changes), bytes)
            << c.what;
        EXPECT_TRUE(changes.written.empty()) << c.what;
    }
}

// Empty input, zeros, a RIFF WAVE with no chunks, and a big-endian word followed by zeros each
// give NoFields rather than Malformed.
TEST(ContainerFields, NoContainerNoFields) {
    for (const Bytes& bytes : {Bytes{}, Zeros(100), Cat({Text("RIFF"), Le(4, 4), Text("WAVE")}),
                               Cat({Be(0x1F07003F, 4), Zeros(200)})}) {
        const ContainerReport report = Read(bytes);
        EXPECT_EQ(report.status, ContainerStatus::NoFields);
        EXPECT_TRUE(report.fields.empty());
    }
}

// pasp agreement depends on the aspect alone, whatever the timecode, and the sample's on the
// timecode alone; Unchanged with an empty timecode agrees.
TEST(ContainerFields, AgreementWithTheFrames) {
    const ContainerReport report = Read(Mov()); // 4:3, 09:00:00:00
    const ContainerField& pasp = report.fields[0];
    const ContainerField& tmcd = report.fields[4];
    EXPECT_TRUE(FieldAgreesWithFrames(pasp, AspectChoice::Normal4x3, "10:00:00:00"));
    EXPECT_FALSE(FieldAgreesWithFrames(pasp, AspectChoice::Wide16x9, "09:00:00:00"));
    EXPECT_TRUE(FieldAgreesWithFrames(pasp, AspectChoice::Unchanged, ""));
    EXPECT_TRUE(FieldAgreesWithFrames(tmcd, AspectChoice::Wide16x9, "09:00:00:00"));
    EXPECT_FALSE(FieldAgreesWithFrames(tmcd, AspectChoice::Normal4x3, "09:00:00:01"));
    // With its timecode text emptied, the sample does not agree even with the timecode it holds.
    ContainerField unreadable = tmcd;
    unreadable.timecode.clear();
    EXPECT_FALSE(FieldAgreesWithFrames(unreadable, AspectChoice::Normal4x3, "09:00:00:00"));
}

// The span runs from offset to offset + length, end excluded; with a length the whole run must
// fit, so 104 + 5 reaching 109 fails.
TEST(ContainerFields, WithinContainerFieldAcceptsOnlyTheFieldsBytes) {
    ContainerReport report;
    ContainerField field;
    field.offset = 100;
    field.length = 8;
    report.fields = {field};
    EXPECT_TRUE(WithinContainerField(report, 100));
    EXPECT_TRUE(WithinContainerField(report, 107));
    EXPECT_TRUE(WithinContainerField(report, 100, 8));
    EXPECT_TRUE(WithinContainerField(report, 104, 4));
    EXPECT_FALSE(WithinContainerField(report, 99));
    EXPECT_FALSE(WithinContainerField(report, 108));
    EXPECT_FALSE(WithinContainerField(report, 104, 5));
    EXPECT_FALSE(WithinContainerField(report, 96, 8));
}

} // namespace

namespace {

// The creation dates: AVI's IDIT in either form a camera writes, MOV's 32- and 64-bit times.
TEST(ContainerFields, CreationDatesFollowTheFirstFramesDate) {
    constexpr std::int64_t May2003 = 1052049600; // 2003-05-04 12:00:00
    constexpr std::int64_t Later = 1320966671;   // 2011-11-10 23:11:11
    // The file stores May2003 + Epoch1904 and the reader must report May2003, so it takes the
    // offset back off.
    constexpr std::int64_t Epoch1904 = 2082844800;
    struct Case {
        Bytes file;
        std::vector<FieldKind> kinds;
        std::string textAfter; // an IDIT's text once set
    };
    // The IDIT text in its two forms, each with a NUL; after a write each keeps its own form, as
    // textAfter shows.
    const Bytes asc = Cat({Text("Sun May  4 12:00:00 2003\n"), Zeros(1)});
    const Bytes exif = Cat({Text("2003:05:04 12:00:00"), Zeros(1)});
    const auto avi = [](const Bytes& idit) {
        return List("AVI ", {List("hdrl", {Chunk("avih", Zeros(56)), Chunk("IDIT", idit)})},
                    "RIFF");
    };
    const Bytes ftyp = Box("ftyp", Cat({Text("qt  "), Zeros(4), Text("qt  ")}));
    // mvhd is version 0 with a 32-bit time and the tkhd version 1 with a 64-bit one; the zero runs
    // fill out the rest of each box.
    const Bytes mov = Cat(
        {ftyp, Boxes("moov",
                     {FullBox("mvhd", Cat({Be(May2003 + Epoch1904, 4), Zeros(92)})),
                      Boxes("trak",
                            {FullBox("tkhd", Cat({Be(May2003 + Epoch1904, 8), Zeros(84)}), 1)})})});
    const Case cases[] = {
        {avi(asc), {FieldKind::AviCreationDate}, "Thu Nov 10 23:11:11 2011"},
        {avi(exif), {FieldKind::AviCreationDate}, "2011:11:10 23:11:11"},
        {mov, {FieldKind::MovMovieCreationTime, FieldKind::MovTrackCreationTime}, ""},
    };
    for (const Case& c : cases) {
        const ContainerReport before = Read(c.file);
        ASSERT_EQ(before.status, ContainerStatus::Ok) << before.problem;
        ASSERT_EQ(Kinds(before), c.kinds);
        for (const ContainerField& f : before.fields) {
            EXPECT_EQ(f.date, May2003);
            EXPECT_TRUE(FieldAgreesWithFrames(f, AspectChoice::Unchanged, "", May2003));
            EXPECT_FALSE(FieldAgreesWithFrames(f, AspectChoice::Unchanged, "", Later));
        }
        ContainerChanges changes;
        // None of these files has an aspect or timecode field, so this Apply must leave them byte
        // for byte.
        EXPECT_EQ(Apply(c.file, {AspectChoice::Wide16x9, "10:00:00:00", {}}, &changes), c.file);
        // Only the date target is set, and every date field must be written, one per expected
        // kind.
        const Bytes set = Apply(c.file, {AspectChoice::Unchanged, {}, Later}, &changes);
        EXPECT_EQ(changes.written.size(), c.kinds.size());
        for (const ContainerField& f : Read(set).fields) {
            EXPECT_EQ(f.date, Later) << FieldName(f.kind);
            // For the MOV case textAfter is empty, so only the seconds are compared.
            if (!c.textAfter.empty()) {
                EXPECT_EQ(f.timecode, c.textAfter);
            }
        }
    }
}

} // namespace
