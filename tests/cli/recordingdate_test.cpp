// fix --recording-date and --recording-shift on tapes made by ffmpeg with known recording
// dates, read back copy by copy by the test itself, by MediaInfo and by ffprobe, and proven by
// verify.

#include "engine/recordingdate.h"
#include "tests/cli/cliinputs.h"
#include "tests/support/dvbuilder.h"
#include "tests/support/ffmpeg.h"
#include "tests/support/schemacheck.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <optional>

using testdv::Capture;
using testdv::Quoted;

namespace {

// Frames per take; the shared tape is three takes back to back, so it has 3 * TakeFrames = 9
// frames, a count later checks rely on.
constexpr int TakeFrames = 3;

// The recording date and time copies of one frame, read by this test on its own: every pack
// 0x62/0x63 in the SSYBs and VAUX, 0x52/0x53 in the AAUX, at the layout's places.
struct Copies {
    // One entry per pack found, in reading order, duplicates kept, so FrameDate can tell whether
    // all copies agree.
    std::vector<std::string> dates; // "YYYY-MM-DD"
    std::vector<std::string> times; // "HH:MM:SS"
};

// Two decimal digits from a BCD byte: tens from the high nibble after tensMask drops the bits that
// are not digits, units from the low nibble; 0x23 with mask 0x30 gives "23".
std::string Digits(std::uint8_t byte, std::uint8_t tensMask) {
    return {static_cast<char>('0' + ((byte & tensMask) >> 4)),
            static_cast<char>('0' + (byte & 15))};
}

// Byte 4 holds the year or hours, byte 3 the month or minutes, byte 2 the day or seconds; a pack
// with any other header byte adds nothing.
void ReadPack(const std::uint8_t* p, Copies& c) {
    if (p[0] == 0x62 || p[0] == 0x52) {
        const std::string yy = Digits(p[4], 0xF0);
        // Years from "75" up go to the 1900s, lower ones to the 2000s: "99" gives 1999 and "24"
        // gives 2024; comparing the strings works because both are two digits.
        c.dates.push_back((yy >= "75" ? "19" : "20") + yy + "-" + Digits(p[3], 0x10) + "-" +
                          Digits(p[2], 0x30));
    } else if (p[0] == 0x63 || p[0] == 0x53) {
        c.times.push_back(Digits(p[4], 0x30) + ":" + Digits(p[3], 0x70) + ":" + Digits(p[2], 0x70));
    }
}

// For each of 12 sequences it looks in blocks 1 and 2 at six packs spaced 8 bytes apart from
// offset 6, in blocks 3 to 5 at fifteen packs spaced 5 bytes apart from offset 3, and at one pack
// at offset 3 of each of nine blocks, handing every place to ReadPack.
Copies ReadCopies(const std::uint8_t* frame) {
    Copies c;
    for (int s = 0; s < 12; ++s) {
        for (int k = 1; k <= 2; ++k) {
            for (int j = 0; j < 6; ++j) {
                ReadPack(frame + testdv::BlockOffset(s, k) + 3 + 8 * j + 3, c);
            }
        }
        for (int k = 3; k <= 5; ++k) {
            for (int j = 0; j < 15; ++j) {
                ReadPack(frame + testdv::BlockOffset(s, k) + 3 + 5 * j, c);
            }
        }
        // a from 0 to 8 gives blocks 6, 22, ... 134, every sixteenth block.
        for (int a = 0; a < 9; ++a) {
            ReadPack(frame + testdv::BlockOffset(s, 6 + 16 * a) + 3, c);
        }
    }
    return c;
}

// "YYYY-MM-DD HH:MM:SS" of a frame whose copies all agree; "none" without any, "disagree".
std::string FrameDate(const Bytes& file, std::int64_t at) {
    const Copies c = ReadCopies(file.data() + at);
    if (c.dates.empty() && c.times.empty()) {
        return "none";
    }
    for (const std::string& d : c.dates) {
        if (d != c.dates.front()) {
            return "disagree";
        }
    }
    for (const std::string& t : c.times) {
        if (t != c.times.front()) {
            return "disagree";
        }
    }
    // A frame with dates but no times, or times but no dates, counts as disagreeing rather than as
    // dated.
    if (c.dates.empty() || c.times.empty()) {
        return "disagree";
    }
    return c.dates.front() + " " + c.times.front();
}

// Where the next DV frame from `from` of an AVI or MOV by ffmpeg starts: its header block
// 1F 07 00, then a subcode block; -1 if none.
std::int64_t FrameAt(const Bytes& file, std::int64_t from = 0) {
    // It scans one byte at a time and only where a whole frame still fits, so a match near the end
    // of the file is never returned; 0x3F is tested 80 bytes on, at the start of the next block.
    for (std::int64_t i = from; i + FrameBytes <= static_cast<std::int64_t>(file.size()); ++i) {
        if (file[i] == 0x1F && file[i + 1] == 0x07 && file[i + 2] == 0x00 && file[i + 80] == 0x3F) {
            return i;
        }
    }
    return -1;
}

// Every frame's date, of a raw file or (`searched`) of an AVI or MOV.
std::vector<std::string> FrameDates(const Bytes& file, bool searched = false) {
    std::vector<std::string> out;
    // A raw file's frames are back to back from offset 0; a searched file's next frame is looked
    // for after the end of the last one, skipping container bytes between frames. The loop ends at
    // -1 or when less than a whole frame remains.
    for (std::int64_t at = searched ? FrameAt(file) : 0;
         at >= 0 && at + FrameBytes <= static_cast<std::int64_t>(file.size());
         at = searched ? FrameAt(file, at + FrameBytes) : at + FrameBytes) {
        out.push_back(FrameDate(file, at));
    }
    return out;
}

// Tool output ends in a newline; removing trailing newlines, carriage returns and spaces lets it
// be compared with plain expected strings.
std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) {
        s.pop_back();
    }
    return s;
}

// Blanks every recording date and time pack: a camera that writes none.
void Undate(std::uint8_t* frame) {
    // Visits the same pack places as ReadCopies.
    for (int s = 0; s < 12; ++s) {
        const auto blank = [](std::uint8_t* p) {
            // Filling all five bytes with 0xFF leaves no date or time header, so FrameDate then
            // returns "none" for the frame.
            if (p[0] == 0x62 || p[0] == 0x63 || p[0] == 0x52 || p[0] == 0x53) {
                std::memset(p, 0xFF, 5);
            }
        };
        for (int k = 1; k <= 2; ++k) {
            for (int j = 0; j < 6; ++j) {
                blank(frame + testdv::BlockOffset(s, k) + 3 + 8 * j + 3);
            }
        }
        for (int k = 3; k <= 5; ++k) {
            for (int j = 0; j < 15; ++j) {
                blank(frame + testdv::BlockOffset(s, k) + 3 + 5 * j);
            }
        }
        for (int a = 0; a < 9; ++a) {
            blank(frame + testdv::BlockOffset(s, 6 + 16 * a) + 3);
        }
    }
}

// The takes are made once per suite in SetUpTestSuite and shared by every test, which copies them
// into its own directory with Write before running the command line.
class RecordingDateTest : public CliTest {
protected:
    // One take of raw DV recorded at `when` (UTC, as ffmpeg's muxer writes it into the frames).
    static Bytes Take(const std::string& when) {
        // The counter is static, so each take gets its own file name in the shared folder.
        static int n = 0;
        const std::string name = folder->file("take" + std::to_string(n++) + ".dv");
        EXPECT_TRUE(testdv::EncodeDv(name, TakeFrames, testdv::DvSystem::Pal625,
                                     "-metadata creation_time=" + when));
        return testdv::ReadFile(name);
    }

    static void SetUpTestSuite() {
        folder = new TempDir;
        // One second before 2000 and one second before 2024-02-29, for the shifts that cross
        // midnight, the century and a leap day.
        newYear = new Bytes(Take("1999-12-31T23:59:59Z"));
        leap = new Bytes(Take("2024-02-28T23:59:59Z"));
        // Three takes: ten minutes apart, then four weeks later.
        tape = new Bytes(Take("2003-05-04T12:00:00Z"));
        for (const char* when : {"2003-05-04T12:10:00Z", "2003-06-01T08:00:00Z"}) {
            const Bytes take = Take(when);
            tape->insert(tape->end(), take.begin(), take.end());
        }
    }
    static void TearDownTestSuite() {
        delete newYear;
        delete leap;
        delete tape;
        delete folder;
    }

    // The tests expect MediaInfo's recorded date with ".000" after the seconds.
    std::string MediaInfoDate(const std::string& name) const {
        return Trimmed(
            Capture("mediainfo --Inform='General;%Recorded_Date%' " + Quoted(Path(name))));
    }
    // nw=1:nk=1 makes ffprobe print only the tag's value, with no section name or key.
    std::string ProbedCreation(const std::string& name) const {
        return Trimmed(Capture("ffprobe -v error -show_entries format_tags=creation_time -of "
                               "default=nw=1:nk=1 " +
                               Quoted(Path(name))));
    }
    // Exit code 0 is taken as proof that the fix changed only what it claims; the tests expect 1
    // when verify finds a difference.
    CliRun Verify(const std::string& a, const std::string& b) const {
        return Cli({"verify", a, b});
    }

    static TempDir* folder;
    static Bytes* newYear;
    static Bytes* leap;
    static Bytes* tape;
};

// Set in SetUpTestSuite and freed in TearDownTestSuite.
TempDir* RecordingDateTest::folder = nullptr;
Bytes* RecordingDateTest::newYear = nullptr;
Bytes* RecordingDateTest::leap = nullptr;
Bytes* RecordingDateTest::tape = nullptr;

TEST_F(RecordingDateTest, ShiftsAcrossMidnightLeapDaysAndTheCentury) {
    struct Case {
        const Bytes* tape;
        const char* shift;
        const char* first;
    };
    // Every frame of a take carries the same date, so one expected value covers all three; "+1" on
    // 23:59:59 giving 00:00:00 shows that a bare number counts seconds.
    const Case cases[] = {
        {newYear, "+1", "2000-01-01 00:00:00"}, // midnight, the year and the century
        {newYear, "--recording-shift=-1d00:00:00", "1999-12-30 23:59:59"},
        {leap, "+00:00:01", "2024-02-29 00:00:00"},                       // into the leap day
        {leap, "+1d00:00:01", "2024-03-01 00:00:00"},                     // and past it
        {leap, "--recording-shift=-365d00:00:00", "2023-02-28 23:59:59"}, // a year back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift);
        Write("in.dv", *c.tape);
        const std::string shift = c.shift;
        // Cases starting with "--" already hold the whole option in its "=" form, as the negative
        // shifts do; the others pass the shift as a separate argument.
        const std::vector<std::string> args =
            shift.rfind("--", 0) == 0
                ? std::vector<std::string>{"fix", shift, "--force", "-o", "out.dv", "in.dv"}
                : std::vector<std::string>{
                      "fix", "--recording-shift", shift, "--force", "-o", "out.dv", "in.dv"};
        const CliRun run = Cli(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<std::string> dates = FrameDates(Read("out.dv"));
        EXPECT_EQ(dates, std::vector<std::string>(TakeFrames, c.first));
        EXPECT_EQ(MediaInfoDate("out.dv"), std::string(c.first) + ".000");
        EXPECT_EQ(Verify("in.dv", "out.dv").exitCode, 0);
    }
}

TEST_F(RecordingDateTest, ASetKeepsTheGapsBetweenTakesAndARangeItCannotCarryIsRefused) {
    Write("tape.dv", *tape);
    const CliRun run = Cli(
        {"fix", "--json", "--recording-date", "2010-01-01T00:00:00", "-o", "set.dv", "tape.dv"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(testdv::SchemaViolations(run.out), "");
    const nlohmann::json file = nlohmann::json::parse(run.out)["files"][0];
    EXPECT_EQ(file["recording"]["first_before"], "2003-05-04T12:00:00");
    EXPECT_EQ(file["recording"]["first_after"], "2010-01-01T00:00:00");
    // Every frame of all three takes is dated: 3 * 3 = 9.
    EXPECT_EQ(file["recording"]["dated_frames"], 3 * TakeFrames);
    const std::vector<std::string> dates = FrameDates(Read("set.dv"));
    ASSERT_EQ(dates.size(), 3u * TakeFrames);
    EXPECT_EQ(dates[0], "2010-01-01 00:00:00");
    EXPECT_EQ(dates[TakeFrames], "2010-01-01 00:10:00");
    // The third take stays 27 days 20 hours after the first (2003-05-04 12:00 to 2003-06-01
    // 08:00), so from 2010-01-01 00:00 it lands on 2010-01-28 20:00.
    EXPECT_EQ(dates[2 * TakeFrames], "2010-01-28 20:00:00");
    const CliRun proof = Verify("tape.dv", "set.dv");
    EXPECT_EQ(proof.exitCode, 0) << proof.out;
    // From 2003-05-04 12:00 to 2010-01-01 00:00 is 2434 days less 12 hours, 2433d12:00:00.
    EXPECT_NE(proof.out.find("every recording date moved by +2433d12:00:00"), std::string::npos)
        << proof.out;

    // The first take fits, the last would be in 2075: bad usage, nothing written.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--recording-date", "2074-12-31T00:00:00"},
          std::vector<std::string>{"--recording-shift=-11000d00:00:00"},
          std::vector<std::string>{"--recording-shift", "+1d25:00:00"},
          std::vector<std::string>{"--recording-date", "2003-02-29T00:00:00"},
          std::vector<std::string>{"--recording-date", "2003-01-01T00:00:00", "--recording-shift",
                                   "5"}}) {
        // Each refused set would put the last take in 2075, move the first before 1975, give hour
        // 25, name a day 2003 lacks, or combine a date with a shift; every one must exit with 2
        // and write nothing.
        std::vector<std::string> command = {"fix", "-o", "no.dv"};
        command.insert(command.end(), args.begin(), args.end());
        command.push_back("tape.dv");
        const CliRun refused = Cli(command);
        EXPECT_EQ(refused.exitCode, 2) << args[0] << refused.err;
        EXPECT_FALSE(Exists("no.dv"));
    }
    EXPECT_NE(Cli({"fix", "-o", "no.dv", "--recording-date", "2074-12-31T00:00:00", "tape.dv"})
                  .err.find("outside the years a tape carries"),
              std::string::npos);
}

TEST_F(RecordingDateTest, OnlyTheDatePacksDifferFromTheSameFixWithoutTheDateAndInPlaceAgrees) {
    Write("tape.dv", *tape);
    // Both runs share the timecode and aspect options, so any byte difference between them comes
    // from the date shift alone.
    const std::vector<std::string> same = {"--timecode", "10:00:00:00", "--aspect", "16:9"};
    std::vector<std::string> plain = {"fix", "-o", "plain.dv", "tape.dv"};
    std::vector<std::string> dated = {"fix", "--recording-shift", "+3600",
                                      "-o",  "dated.dv",          "tape.dv"};
    // The shared options go right after the "fix" subcommand.
    plain.insert(plain.begin() + 1, same.begin(), same.end());
    dated.insert(dated.begin() + 1, same.begin(), same.end());
    ASSERT_EQ(Cli(plain).exitCode, 0);
    ASSERT_EQ(Cli(dated).exitCode, 0);
    const Bytes a = Read("plain.dv");
    const Bytes b = Read("dated.dv");
    ASSERT_EQ(a.size(), b.size());
    // Every difference lies in a recording date or time pack of VAUX or AAUX.
    for (std::int64_t f = 0; f < 3 * TakeFrames; ++f) {
        const std::uint8_t* fa = a.data() + f * FrameBytes;
        const std::uint8_t* fb = b.data() + f * FrameBytes;
        Bytes maskedA(fa, fa + FrameBytes), maskedB(fb, fb + FrameBytes);
        for (Bytes* m : {&maskedA, &maskedB}) {
            // At every 5-byte pack place of an 80-byte block (offsets 3, 8, ... 73) whose header
            // is a date or time pack, the four data bytes are zeroed in both copies; what is left
            // must then be equal.
            for (std::int64_t i = 0; i + 5 <= FrameBytes; ++i) {
                const std::uint8_t h = (*m)[i];
                const std::int64_t inBlock = i % 80;
                const bool packPlace = (inBlock >= 3 && inBlock < 78 && (inBlock - 3) % 5 == 0);
                if (packPlace && (h == 0x62 || h == 0x63 || h == 0x52 || h == 0x53)) {
                    std::fill(m->begin() + i + 1, m->begin() + i + 5, 0);
                }
            }
        }
        ASSERT_TRUE(maskedA == maskedB) << "frame " << f;
        // Each frame's decoded date must also differ, not only its bytes.
        EXPECT_EQ(FrameDate(b, f * FrameBytes) != FrameDate(a, f * FrameBytes), true);
    }
    EXPECT_EQ(Verify("tape.dv", "dated.dv").exitCode, 0);

    Write("inplace.dv", *tape);
    const CliRun inPlace = Cli({"fix", "--in-place", "--timecode", "10:00:00:00", "--aspect",
                                "16:9", "--recording-shift", "+3600", "inplace.dv"});
    ASSERT_EQ(inPlace.exitCode, 0) << inPlace.err;
    // The in-place run with the same options must give exactly the bytes of dated.dv.
    EXPECT_TRUE(Read("inplace.dv") == b);
}

TEST_F(RecordingDateTest, ATakeWithoutDatesStaysWithoutAndAFileWithNoneWarns) {
    Bytes mixed = *tape;
    // Frames 3 to 5, the whole second take, lose every date and time pack.
    for (int f = TakeFrames; f < 2 * TakeFrames; ++f) {
        Undate(mixed.data() + f * FrameBytes);
    }
    Write("mixed.dv", mixed);
    ASSERT_EQ(Cli({"fix", "--recording-shift", "+3600", "-o", "out.dv", "mixed.dv"}).exitCode, 0);
    const Bytes out = Read("out.dv");
    // The undated take is left byte for byte as it was.
    EXPECT_TRUE(std::equal(out.begin() + TakeFrames * FrameBytes,
                           out.begin() + 2 * TakeFrames * FrameBytes,
                           mixed.begin() + TakeFrames * FrameBytes));
    const std::vector<std::string> dates = FrameDates(out);
    // +3600 moves 12:00 to 13:00 and 08:00 to 09:00, on the first and third takes.
    EXPECT_EQ(dates[0], "2003-05-04 13:00:00");
    EXPECT_EQ(dates[TakeFrames], "none");
    EXPECT_EQ(dates[2 * TakeFrames], "2003-06-01 09:00:00");
    EXPECT_EQ(Verify("mixed.dv", "out.dv").exitCode, 0);

    Bytes none(mixed.begin() + TakeFrames * FrameBytes,
               mixed.begin() + 2 * TakeFrames * FrameBytes);
    // One damaged date pack: its digits gone.
    none[testdv::BlockOffset(0, 3) + 3 + 5 * 14] = 0x62;
    Write("none.dv", none);
    const CliRun run = Cli({"fix", "--timecode", "01:00:00:00", "--recording-date",
                            "2010-01-01T00:00:00", "-o", "none_out.dv", "none.dv"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("warning: no frame carries a recording date: nothing was dated; 1 "
                           "damaged recording date or time pack left as they were"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(Verify("none.dv", "none_out.dv").exitCode, 0);
}

TEST_F(RecordingDateTest, ContainersFollowOnlyWhenAsked) {
    Write("tape.dv", *tape);
    // One ffmpeg command writes two outputs from tape.dv: a MOV with a creation time and an AVI
    // without one.
    ASSERT_EQ(std::system(("ffmpeg -nostdin -v error -y -i " + Quoted(Path("tape.dv")) +
                           " -c copy -metadata creation_time=2003-05-04T12:00:00Z " +
                           Quoted(Path("tape.mov")) + " -c copy " + Quoted(Path("plain.avi")))
                              .c_str()),
              0);
    // ffmpeg writes no IDIT: put one where its AVI header has room, in its JUNK chunk.
    Bytes avi = Read("plain.avi");
    const std::string idit = "Sun May 04 12:00:00 2003\n";
    // The end of the literal is taken one back so its closing NUL is not searched for.
    const auto junk = std::search(avi.begin(), avi.end(), std::begin("JUNK"), std::end("JUNK") - 1);
    ASSERT_NE(junk, avi.end());
    // RIFF chunk sizes are little-endian.
    const std::uint32_t junkSize = junk[4] | junk[5] << 8 | junk[6] << 16 | junk[7] << 24;
    // The 25 characters of the text (24 plus the newline) and the NUL pushed after them make 26.
    const std::uint32_t iditSize = 26;
    Bytes chunk = {'I', 'D', 'I', 'T', iditSize, 0, 0, 0};
    chunk.insert(chunk.end(), idit.begin(), idit.end());
    chunk.push_back(0);
    // The remainder of the old JUNK data becomes a new, smaller JUNK chunk right after the IDIT: 8
    // + 26 + 8 + (junkSize - 34) equals the old 8 + junkSize, so nothing after it moves.
    const std::uint32_t rest = junkSize - (8 + iditSize);
    for (const std::uint8_t byte : {std::uint8_t('J'), std::uint8_t('U'), std::uint8_t('N'),
                                    std::uint8_t('K'), std::uint8_t(rest), std::uint8_t(rest >> 8),
                                    std::uint8_t(rest >> 16), std::uint8_t(rest >> 24)}) {
        chunk.push_back(byte);
    }
    // Written over the old JUNK chunk, starting at its header.
    std::copy(chunk.begin(), chunk.end(), junk);
    Write("tape.avi", avi);
    // ffprobe tells an IDIT's date as it reads it, a creation time to the microsecond.
    const auto probed = [](const std::string& ext, const std::string& when) {
        // "2003-05-04T12:00:00" becomes "2003-05-04 12:00:00" for the AVI and
        // "2003-05-04T12:00:00.000000Z" for the MOV.
        return ext == "avi" ? when.substr(0, 10) + " " + when.substr(11) : when + ".000000Z";
    };
    EXPECT_EQ(ProbedCreation("tape.avi"), probed("avi", "2003-05-04T12:00:00"));
    EXPECT_EQ(ProbedCreation("tape.mov"), probed("mov", "2003-05-04T12:00:00"));

    for (const std::string ext : {"avi", "mov"}) {
        SCOPED_TRACE(ext);
        const std::string in = "tape." + ext;
        const Bytes original = Read(in);
        // Everything before the first frame is container header, which must come through
        // unchanged.
        const std::int64_t at = FrameAt(original);
        ASSERT_GE(at, 0);
        ASSERT_EQ(Cli({"fix", "--recording-shift", "-00:30:00", "-o", "left." + ext, in}).exitCode,
                  0);
        const Bytes left = Read("left." + ext);
        // -00:30:00 moves the first frame from 12:00:00 to 11:30:00.
        EXPECT_EQ(FrameDates(left, true).front(), "2003-05-04 11:30:00");
        EXPECT_TRUE(std::equal(left.begin(), left.begin() + at, original.begin()))
            << "the container's header is untouched";
        // Without --follow-container the container's own date stays as it was.
        EXPECT_EQ(ProbedCreation("left." + ext), probed(ext, "2003-05-04T12:00:00"));
        EXPECT_EQ(Verify(in, "left." + ext).exitCode, 0);

        const CliRun follow = Cli({"fix", "--follow-container", "--recording-date",
                                   "2011-11-11T11:11:11", "-o", "follow." + ext, in});
        ASSERT_EQ(follow.exitCode, 0) << follow.err;
        EXPECT_EQ(ProbedCreation("follow." + ext), probed(ext, "2011-11-11T11:11:11"));
        const std::vector<std::string> dates = FrameDates(Read("follow." + ext), true);
        ASSERT_EQ(dates.size(), 3u * TakeFrames);
        // Gaps are kept: 2011-11-11 11:11:11 plus 27 days 20 hours is 2011-12-09 07:11:11.
        EXPECT_EQ(dates[2 * TakeFrames], "2011-12-09 07:11:11");
        const CliRun proof = Verify(in, "follow." + ext);
        EXPECT_EQ(proof.exitCode, 0) << proof.out;
    }
}

TEST_F(RecordingDateTest, VerifyRefusesACopyLeftBehindAndAFrameMovedByAnotherOffset) {
    Write("tape.dv", *tape);
    ASSERT_EQ(Cli({"fix", "--recording-shift", "+1d00:00:00", "-o", "good.dv", "tape.dv"}).exitCode,
              0);
    const Bytes good = Read("good.dv");

    // One AAUX copy of frame 4 as it was.
    Bytes behind = good;
    const std::int64_t frame4 = 4 * FrameBytes;
    bool found = false;
    // Looks only at the AAUX places of sequence 0 in frame 4 and puts back the first 0x52 pack it
    // finds, all five bytes taken from the unfixed tape.
    for (int a = 0; a < 9 && !found; ++a) {
        const std::int64_t pack = frame4 + testdv::BlockOffset(0, 6 + 16 * a) + 3;
        if (behind[pack] == 0x52) {
            std::copy(tape->begin() + pack, tape->begin() + pack + 5, behind.begin() + pack);
            found = true;
        }
    }
    ASSERT_TRUE(found);
    Write("behind.dv", behind);
    // Frame 7 moved a second more than the others, every copy of it.
    Bytes other = good;
    // Every copy in frame 7 is moved again on top of the day all frames got, so its copies agree
    // with each other but not with the other frames' offset.
    dv::ShiftRecognisedFrameRecording(other.data() + 7 * FrameBytes, 1);
    Write("other.dv", other);

    EXPECT_EQ(Verify("tape.dv", "good.dv").exitCode, 0);
    for (const char* bad : {"behind.dv", "other.dv"}) {
        const CliRun proof = Cli({"verify", "--json", "tape.dv", bad});
        EXPECT_EQ(proof.exitCode, 1) << bad;
        EXPECT_EQ(testdv::SchemaViolations(proof.out), "");
        const nlohmann::json difference =
            nlohmann::json::parse(proof.out)["files"][0]["difference"];
        EXPECT_EQ(difference["where"], "recording date pack") << bad;
        // verify must name the frame it finds: 4 for the copy left behind, 7 for the frame moved
        // by another offset.
        EXPECT_EQ(difference["frame"], std::string(bad) == "behind.dv" ? 4 : 7);
    }
}

} // namespace
