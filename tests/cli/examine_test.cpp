// reeltune-cli info and verify, run as the program itself, on DV made by ffmpeg, on crafted
// files and on results of real runs; what info reads is held against MediaInfo.

#include "engine/dvframe.h"
#include "engine/framerecognition.h"
#include "engine/packlayout.h"
#include "run/processing.h"
#include "run/systemfileservices.h"
#include "tests/support/dvbuilder.h"
#include "tests/support/ffmpeg.h"
#include "tests/support/nonregularfiles.h"
#include "tests/support/schemacheck.h"
#include "tests/support/scriptedwindow.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>

namespace {

using nlohmann::json;
using testdv::Capture;
using testdv::Quoted;
using Bytes = std::vector<std::uint8_t>;

// Bytes in one 625/50 frame as the support code defines it; offsets checked below, such as 288000
// for frame 2 and 432000 for frame 3, are multiples of it.
constexpr std::size_t Frame = testdv::Frame;
// At rate=25 the encode lasts 0.4 seconds, and every encoded source is expected to hold exactly
// this many frames.
constexpr int EncodedFrames = 10;

struct CliResult {
    // Stays -1 when the process did not exit normally, for example when a signal ended it.
    int code = -1;
    std::string out;
    std::string err;
};

// Strips only trailing newlines and carriage returns, so a MediaInfo output line compares equal to
// a JSON string.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

// Frame starts as the frame test finds them, independently of the program under test.
std::vector<std::size_t> FrameStarts(const Bytes& bytes) {
    std::vector<std::size_t> starts;
    // After a match the scan jumps a whole frame, so no frame start is looked for inside a frame
    // already found; it stops once fewer than Frame bytes remain, so a partial last frame is not
    // counted.
    for (std::size_t o = 0; o + Frame <= bytes.size();) {
        if (dv::IsFrameStart(bytes.data() + o)) {
            starts.push_back(o);
            o += Frame;
        } else {
            ++o;
        }
    }
    return starts;
}

// Runs the built program and MediaInfo as separate processes through the shell and reads what they
// print back from files.
class ExamineTest : public testing::Test {
protected:
    // Encodes the three shared sources once for the whole suite into one folder; tests that write
    // results first copy a source out with Source.
    static void SetUpTestSuite() {
        folder = new TempDir;
        ASSERT_TRUE(Encode(folder->file("wide.dv"), "-aspect 16:9 -timecode 10:00:00:00 "
                                                    "-metadata creation_time=2003-05-04T12:34:56"));
        // A date of its own: without one ffmpeg writes 1970-01-01, year 70, which is 2070 to
        // this program and 1970 to MediaInfo (which reads every year from 25 on as 19xx).
        ASSERT_TRUE(Encode(folder->file("normal.dv"),
                           "-aspect 4:3 -timecode 01:59:59:20 "
                           "-metadata creation_time=2011-11-11T11:11:11"));
        // The AVI gets no creation time, and ffmpeg puts its timecode into the container header,
        // as AviAgreesWithMediaInfoBeforeAndAfterAFix checks.
        ASSERT_TRUE(Encode(folder->file("wide.avi"), "-aspect 16:9 -timecode 10:00:00:00"));
    }
    // The shared folder is deleted only after the suite's last test.
    static void TearDownTestSuite() { delete folder; }

    static bool Encode(const std::string& path, const std::string& options) {
        // The container follows the path's suffix: .avi selects the avi muxer, and any other name
        // gets raw dv.
        const bool avi = path.size() > 4 && path.compare(path.size() - 4, 4, ".avi") == 0;
        char duration[32];
        // "%.5f" of 10 / 25.0 gives "0.40000", the -t limit that yields ten frames.
        std::snprintf(duration, sizeof duration, "%.5f", EncodedFrames / 25.0);
        const std::string command =
            "ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=720x576:rate=25 -f lavfi -i "
            "sine=frequency=440:sample_rate=48000 -map 0:v -map 1:a -t " +
            std::string(duration) +
            " -c:v dvvideo -pix_fmt yuv420p -c:a pcm_s16le -ac 2 -ar 48000 " + options + " -f " +
            (avi ? "avi " : "dv ") + Quoted(path);
        // Any nonzero status counts as failure, including a missing ffmpeg.
        return std::system(command.c_str()) == 0;
    }

    static std::string MediaInfo(const std::string& path, const std::string& field) {
        // The Inform template picks one field, such as "Video;%FrameCount%", and the trailing
        // newline is removed.
        return Trimmed(Capture("mediainfo --Inform=" + Quoted(field) + " " + Quoted(path)));
    }

    // Takes stdin from /dev/null and writes stdout and stderr to files in the test's own folder,
    // then reads both back; each call overwrites the previous call's files.
    CliResult Cli(const std::string& args) {
        const std::string out = dir.file("cli.out");
        const std::string err = dir.file("cli.err");
        const std::string command = Quoted(REELTUNE_CLI) + " " + args + " >" + Quoted(out) + " 2>" +
                                    Quoted(err) + " </dev/null";
        const int status = std::system(command.c_str());
        CliResult r;
        // WEXITSTATUS is only meaningful after WIFEXITED holds.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        const Bytes o = testdv::ReadFile(out);
        const Bytes e = testdv::ReadFile(err);
        r.out.assign(o.begin(), o.end());
        r.err.assign(e.begin(), e.end());
        return r;
    }

    // info --json on one file: its object.
    json Info(const std::string& path, const std::string& options = "") {
        // The expectations are non-fatal, so a bad exit or schema problem is reported and the
        // parse still runs.
        const CliResult r = Cli("info --json " + options + " " + Quoted(path));
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(testdv::SchemaViolations(r.out), "");
        const json j = json::parse(r.out);
        // Exactly one path is passed, so exactly one file object is expected.
        EXPECT_EQ(j["files"].size(), 1u);
        return j["files"][0];
    }

    CliResult Verify(const std::string& original, const std::string& result) {
        const CliResult r = Cli("verify --json " + Quoted(original) + " " + Quoted(result));
        // The exit code is not checked here; callers expect 0 or 1 themselves.
        EXPECT_EQ(testdv::SchemaViolations(r.out), "");
        return r;
    }

    // verify --json's one file object.
    static json Proof(const CliResult& r) {
        const json j = json::parse(r.out);
        // The JSON's own exit_code must match the process's exit status.
        EXPECT_EQ(j["exit_code"], r.code);
        // at(0) throws if files is empty, which fails the test rather than returning null.
        return j["files"].at(0);
    }

    // A whole run of the window's passes, the output named by the test.
    static RunOutcome Fix(const std::string& input, const std::string& output, PatchOptions options,
                          bool restore = false, bool inPlace = false,
                          const std::string& startTc = "10:00:00:00") {
        // Fills the scripted window as a user would fill the form: the timecode rewrite and the
        // aspect come from options, and startTc is the first timecode written.
        ScriptedWindow w;
        w.fileName = input;
        w.tcCorrect = options.rewriteTimecode;
        w.aspect = options.aspect;
        w.startTC = startTc;
        w.restore = restore;
        w.inplace = inPlace;
        SystemFileServices files;
        // As the window's erase question answered OK: a run never replaces a file itself.
        return ButtonStartClick(w, files, [&](const std::string&, bool) {
            files.DeleteFile(output);
            return output;
        });
    }

    // Makes a per-test copy of a suite source, so a run in place or beside it never touches the
    // shared file.
    std::string Source(const std::string& name) {
        const std::string path = dir.file(name);
        testdv::WriteFile(path, testdv::ReadFile(folder->file(name)));
        return path;
    }

    // Shared by all tests and set in SetUpTestSuite, while dir is created fresh for each test.
    static inline TempDir* folder = nullptr;
    TempDir dir;
};

TEST_F(ExamineTest, RawDvAgreesWithMediaInfo) {
    // Both raw sources go through the same checks against MediaInfo: frame count, first timecode,
    // a single aspect range, no breaks, no stray bytes, and the recording date and time.
    for (const std::string name : {"wide.dv", "normal.dv"}) {
        const std::string path = folder->file(name);
        const json info = Info(path);
        EXPECT_EQ(info["read"], "raw");
        EXPECT_EQ(info["frames"], EncodedFrames) << name;
        EXPECT_EQ(std::to_string(info["frames"].get<int>()), MediaInfo(path, "Video;%FrameCount%"));
        EXPECT_EQ(info["timecode"]["first"], MediaInfo(path, "Video;%TimeCode_FirstFrame%"))
            << name;
        ASSERT_EQ(info["aspect"].size(), 1u) << name;
        EXPECT_EQ(info["aspect"][0]["aspect"], MediaInfo(path, "Video;%DisplayAspectRatio/String%"))
            << name;
        EXPECT_EQ(info["timecode_break_count"], 0) << name;
        EXPECT_EQ(info["bytes_outside_frames"], 0) << name;
        const std::string recorded = MediaInfo(path, "General;%Recorded_Date%");
        const json first = info["recording"]["first"];
        // Only the first 19 characters of MediaInfo's recorded date are compared, the part that
        // matches "date time" built from the two JSON fields.
        EXPECT_EQ(first["date"].get<std::string>() + " " + first["time"].get<std::string>(),
                  recorded.substr(0, 19))
            << name;
    }
    // 01:59:59:20 counts on across the hour.
    EXPECT_EQ(Info(folder->file("normal.dv"))["timecode"]["last"], "02:00:00:04");
    // The creation time given to ffmpeg is read back as the first recording date.
    EXPECT_EQ(Info(folder->file("wide.dv"))["recording"]["first"]["date"], "2003-05-04");
}

TEST_F(ExamineTest, AviAgreesWithMediaInfoBeforeAndAfterAFix) {
    const std::string input = folder->file("wide.avi");
    json info = Info(input);
    // Inside an AVI the frames are found by searching, so the container's own bytes count as
    // outside frames below.
    EXPECT_EQ(info["read"], "searched");
    EXPECT_EQ(std::to_string(info["frames"].get<int>()), MediaInfo(input, "Video;%FrameCount%"));
    EXPECT_EQ(info["aspect"][0]["aspect"], MediaInfo(input, "Video;%DisplayAspectRatio/String%"));
    // ffmpeg puts the timecode into the AVI's header, not into the frames' subcode: MediaInfo
    // shows that one, and says so.
    EXPECT_TRUE(info["timecode"]["first"].is_null());
    EXPECT_NE(MediaInfo(input, "Video;%TimeCode_Source%"), "Subcode time code");
    EXPECT_EQ(info["damaged_stretch_count"], 0);
    EXPECT_GT(info["bytes_outside_frames"].get<long long>(), 0);

    const std::string fixed = dir.file("fixed.avi");
    // The run rewrites the timecode from 01:02:03:04 and sets 4:3 in the frames; ten frames then
    // end at 01:02:03:13.
    ASSERT_EQ(
        Fix(input, fixed, {true, AspectChoice::Normal4x3}, false, false, "01:02:03:04").result,
        RunOutcome::Result::Completed);
    info = Info(fixed);
    // After the run the timecode sits in the frames' subcode, and MediaInfo now names that as its
    // source.
    EXPECT_EQ(MediaInfo(fixed, "Video;%TimeCode_Source%"), "Subcode time code");
    EXPECT_EQ(info["timecode"]["first"], MediaInfo(fixed, "Video;%TimeCode_FirstFrame%"));
    EXPECT_EQ(info["timecode"]["first"], "01:02:03:04");
    EXPECT_EQ(info["timecode"]["last"], "01:02:03:13");
    // The container still says 16:9; the frames' own flag shows as the original.
    ASSERT_EQ(info["aspect"].size(), 1u);
    EXPECT_EQ(info["aspect"][0]["aspect"],
              MediaInfo(fixed, "Video;%DisplayAspectRatio_Original/String%"));
    EXPECT_EQ(info["aspect"][0]["aspect"], "4:3");
}

// Synthetic frames with a timecode, an aspect and a recording date and time of their own.
Bytes MakeFrame(std::uint8_t fill, const std::string& tc, AspectChoice aspect,
                std::array<std::uint8_t, 3> date, std::array<std::uint8_t, 3> time) {
    // Starts from the support builder's filled frame and sets the header's DSF bit, which
    // MakeCrafted clears again for its 525/60 frame.
    Bytes frame = testdv::MakeFrame(fill);
    frame[dv::HeaderDsfByte] |= dv::HeaderDsfBit;
    dv::PatchFrameBytes(frame.data(), tc, {true, aspect});
    // Points at the packs of the VAUX block at sequence 0, block 4; the date goes into pack slot 7
    // and the time into slot 8.
    std::uint8_t* packs = frame.data() + testdv::BlockOffset(0, 4) + dv::VauxPackStart;
    // The three given bytes are written after 0xFF in reverse order, so {0x03, 0x05, 0x04} lands
    // as 0x04, 0x05, 0x03.
    const std::uint8_t datePack[5] = {dv::PackRecordingDate, 0xFF, date[2], date[1], date[0]};
    const std::uint8_t timePack[5] = {dv::PackRecordingTime, 0xFF, time[2], time[1], time[0]};
    std::copy(datePack, datePack + 5, packs + dv::PackSize * 7);
    std::copy(timePack, timePack + 5, packs + dv::PackSize * 8);
    return frame;
}

void Append(Bytes& to, const Bytes& part, std::size_t count = SIZE_MAX) {
    // count is capped at part's size, so the default SIZE_MAX appends all of part, while 700 * 80
    // takes only its first 56000 bytes.
    to.insert(to.end(), part.begin(), part.begin() + std::min(count, part.size()));
}

Bytes Garbage(std::size_t n) {
    // Builds a fixed pattern with no randomness, so every run produces the same bytes and
    // therefore the same offsets.
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<std::uint8_t>(0x3C ^ (i * 31 + (i >> 7)));
    }
    return bytes;
}

// cutAt is where the cut-short frame starts; frameAt holds the offsets of the four whole 625/50
// frames in file order.
struct Crafted {
    Bytes bytes;
    std::size_t cutAt = 0;
    std::size_t frameAt[4] = {};
};

// Garbage, two frames, a frame cut short after 700 blocks, a frame whose timecode jumps, a
// 525/60 frame, a frame recorded months later, garbage.
Crafted MakeCrafted() {
    Crafted c;
    const std::array<std::uint8_t, 3> may4{0x03, 0x05, 0x04};
    Append(c.bytes, Garbage(1000));
    // frameAt[0] is 1000, right after the leading garbage.
    c.frameAt[0] = c.bytes.size();
    Append(c.bytes, MakeFrame(1, "00:00:00:00", AspectChoice::Normal4x3, may4, {0x12, 0, 0}));
    c.frameAt[1] = c.bytes.size();
    Append(c.bytes, MakeFrame(2, "00:00:00:01", AspectChoice::Normal4x3, may4, {0x12, 0, 0}));
    // Only 700 blocks of 80 bytes (56000 bytes) of the third frame are kept, and it gets no
    // frameAt entry.
    c.cutAt = c.bytes.size();
    Append(c.bytes, MakeFrame(3, "00:00:00:02", AspectChoice::Normal4x3, may4, {0x12, 0, 0}),
           700 * 80);
    c.frameAt[2] = c.bytes.size();
    // The timecode 00:00:05:00 after 00:00:00:01 is the break expected at frame index 2, and the
    // time gains five seconds.
    Append(c.bytes, MakeFrame(4, "00:00:05:00", AspectChoice::Wide16x9, may4, {0x12, 0, 0x05}));
    Bytes ntsc = MakeFrame(5, "00:00:05:01", AspectChoice::Wide16x9, may4, {0x12, 0, 0x05});
    // Clearing the DSF bit makes this a 525/60 frame; only NtscFrameSize bytes of it are appended,
    // and it counts in ntsc_525_frames, not among the four frames.
    ntsc[dv::HeaderDsfByte] &= ~dv::HeaderDsfBit;
    Append(c.bytes, ntsc, dv::NtscFrameSize);
    // frameAt[3] comes after the 525/60 frame, so that frame lies between frameAt[2] and
    // frameAt[3].
    c.frameAt[3] = c.bytes.size();
    Append(c.bytes,
           MakeFrame(6, "00:00:05:01", AspectChoice::Wide16x9, {0x04, 0x01, 0x01}, {0x00, 0, 0}));
    Append(c.bytes, Garbage(500));
    return c;
}

TEST_F(ExamineTest, CraftedFileBreaksAspectRangesDamageAndDates) {
    const Crafted c = MakeCrafted();
    const std::string path = dir.file("crafted.bin");
    testdv::WriteFile(path, c.bytes);
    const json info = Info(path);
    // The cut-short frame and the 525/60 frame are not among the four whole 625/50 frames.
    EXPECT_EQ(info["frames"], 4);
    EXPECT_EQ(info["ntsc_525_frames"], 1);
    // Everything else lies outside frames: both garbage runs, the 56000-byte remnant and the
    // 525/60 frame.
    EXPECT_EQ(info["bytes_outside_frames"], c.bytes.size() - 4 * Frame);
    // The remnant is reported as one stretch, from cutAt to cutAt + 56000.
    EXPECT_EQ(info["damaged_stretches"],
              json::parse("[{\"start\":" + std::to_string(c.cutAt) +
                          ",\"end\":" + std::to_string(c.cutAt + 56000) + ",\"bytes\":56000}]"));
    // Frame indexes count only found frames, so the fourth built frame is frame 2 and its offset
    // is frameAt[2].
    EXPECT_EQ(info["timecode_breaks"],
              json::parse("[{\"frame\":2,\"offset\":" + std::to_string(c.frameAt[2]) +
                          ",\"expected\":\"00:00:00:02\",\"found\":\"00:00:05:00\"}]"));
    EXPECT_EQ(info["aspect"], json::parse(R"([
        {"first_frame":0,"last_frame":1,"aspect":"4:3","display_mode":0},
        {"first_frame":2,"last_frame":3,"aspect":"16:9","display_mode":2}])"));
    // Five seconds between frames 1 and 2 is no jump; frame 3 is months away.
    EXPECT_EQ(info["recording_jumps"],
              json::parse("[{\"frame\":3,\"offset\":" + std::to_string(c.frameAt[3]) +
                          ",\"from\":\"2003-05-04 12:00:05\",\"to\":\"2004-01-01 00:00:00\","
                          "\"seconds\":20865595}]"));
    EXPECT_EQ(info["recording"]["last"]["date"], "2004-01-01");
    EXPECT_EQ(info["frame_test_failure_count"], 0);

    // The frames info counts are the frames a restore run salvages, and the rows say where.
    const RunOutcome restored = Fix(path, dir.file("restored.dv"), {}, true);
    // A restore of the same file recovers exactly the four frames that info counts.
    EXPECT_EQ(restored.frames, 4);
    const CliResult rows = Cli("info --frames " + Quoted(path));
    ASSERT_EQ(rows.code, 0);
    // The test builder's filler bytes read as video blocks of every STA, the same in each frame.
    const std::string damageColumns =
        ",video_blocks_concealed,video_blocks_error,audio_blocks_error,audio_blocks_suspect,"
        "subcode_disagreements,even_sequence_damaged_blocks,odd_sequence_damaged_blocks,"
        "damaged_packs";
    const std::string builderDamage = ",1512,189,0,0,0,756,756,0";
    // The CSV quotes the file name and gives one line per frame, each with its offset, timecode,
    // aspect, display mode, date, time and frame-test result, then the damage columns.
    EXPECT_EQ(rows.out, "file,frame,offset,timecode,aspect,display_mode,recording_date,"
                        "recording_time,frame_test" +
                            damageColumns + "\n\"" + path + "\",0," + std::to_string(c.frameAt[0]) +
                            ",00:00:00:00,4:3,0,2003-05-04,12:00:00,pass" + builderDamage + "\n\"" +
                            path + "\",1," + std::to_string(c.frameAt[1]) +
                            ",00:00:00:01,4:3,0,2003-05-04,12:00:00,pass" + builderDamage + "\n\"" +
                            path + "\",2," + std::to_string(c.frameAt[2]) +
                            ",00:00:05:00,16:9,2,2003-05-04,12:00:05,pass" + builderDamage +
                            "\n\"" + path + "\",3," + std::to_string(c.frameAt[3]) +
                            ",00:00:05:01,16:9,2,2004-01-01,00:00:00,pass" + builderDamage + "\n");
    // The text summary on stderr repeats the stretch count.
    EXPECT_NE(rows.err.find("damaged stretches:  1"), std::string::npos) << rows.err;
}

TEST_F(ExamineTest, RawFileFramesThatFailTheFrameTest) {
    Bytes bytes;
    // The timecodes come from frame counts 0 to 3, so no break is expected.
    for (int i = 0; i < 4; ++i) {
        Append(bytes, MakeFrame(static_cast<std::uint8_t>(i), FramesToTimecode(i),
                                AspectChoice::Wide16x9, {0x03, 0x05, 0x04}, {0x12, 0, 0}));
    }
    bytes[2 * Frame + testdv::BlockOffset(5, 40) + dv::Id2] ^= 0x01; // a video block misnamed
    Append(bytes, Garbage(1000));                                    // a partial last frame
    // The upper-case extension is still read as raw DV.
    const std::string path = dir.file("damaged.DV");
    testdv::WriteFile(path, bytes);
    const json info = Info(path, "--frames");
    EXPECT_EQ(info["read"], "raw");
    EXPECT_EQ(info["frames"], 4);
    EXPECT_EQ(info["bytes_outside_frames"], 1000);
    // The flipped identifier fails frame 2 at offset 2 * Frame, which is 288000.
    EXPECT_EQ(info["frame_test_failures"], json::parse("[{\"frame\":2,\"offset\":288000}]"));
    EXPECT_EQ(info["timecode_break_count"], 0); // the damaged frame's facts are still read
    EXPECT_EQ(info["frame_rows"][2]["frame_test"], "fail");
    EXPECT_EQ(info["frame_rows"][2]["timecode"], "00:00:00:02");
    // Frame 3 keeps its place after the failing frame, at 3 * Frame.
    EXPECT_EQ(info["frame_rows"][3]["offset"], 3 * Frame);
    // With no 525/60 frame in the file, the field is null rather than 0.
    EXPECT_TRUE(info["ntsc_525_frames"].is_null());
}

// Stray bytes between two frames of a raw file: info and split read on from the next whole
// frame and name the place in their text and JSON; bytes that are not DV hold no frames.
TEST_F(ExamineTest, RawFileOutOfStepIsReadOnAndSaysSo) {
    const Bytes tape = testdv::ReadFile(folder->file("normal.dv"));
    // Keeps the first three frames (432000 bytes), then inserts garbage, then appends the rest of
    // the source.
    Bytes bytes(tape.begin(), tape.begin() + 3 * Frame);
    Append(bytes, Garbage(1000));
    bytes.insert(bytes.end(), tape.begin() + 3 * Frame, tape.end());
    const std::string path = dir.file("glitch.dv");
    testdv::WriteFile(path, bytes);
    const json info = Info(path);
    // All ten frames are still found past the garbage, and none fails the frame test or counts as
    // damaged.
    EXPECT_EQ(info["frames"], EncodedFrames);
    EXPECT_EQ(info["frame_test_failure_count"], 0);
    EXPECT_EQ(info["out_of_step"], json::parse("[{\"offset\":432000,\"bytes\":1000}]"));
    EXPECT_EQ(info["damage"]["damaged_frames"], 0);
    CliResult r = Cli("info " + Quoted(path));
    // The text form gives the stray range inclusively: 1000 bytes from 432000 end at 432999.
    EXPECT_NE(r.out.find("out of step:        1\n    bytes 432000-432999 (1000 bytes)"),
              std::string::npos)
        << r.out;
    // split reads the same way and reports the same place, once in JSON and once as a warning on
    // stderr.
    r = Cli("split -n --json " + Quoted(path));
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(testdv::SchemaViolations(r.out), "");
    const json split = json::parse(r.out)["files"][0];
    EXPECT_EQ(split["frames"], EncodedFrames);
    EXPECT_EQ(split["out_of_step"].size(), 1u);
    EXPECT_NE(r.err.find("warning: out of step at byte 432000"), std::string::npos) << r.err;

    // Garbage the length of 34 frames holds no frame, and info answers with exit code 1.
    testdv::WriteFile(dir.file("noise.dv"), Garbage(34 * Frame));
    r = Cli("info " + Quoted(dir.file("noise.dv")));
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("noise.dv: no 625/50 DV frames found"), std::string::npos) << r.err;
}

TEST_F(ExamineTest, InfoExitCodes) {
    const std::string good = folder->file("wide.dv");
    // A good file, a missing path, a folder, and the good file again.
    CliResult r = Cli("info " + Quoted(good) + " " + Quoted(dir.file("missing.dv")) + " " +
                      Quoted(dir.path()) + " " + Quoted(good));
    EXPECT_EQ(r.code, 1);
    // Two lines on stderr, one each for the missing path and the folder.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    EXPECT_NE(r.err.find("missing.dv"), std::string::npos);
    // Output starts with the first good file, and the good file's later occurrence shows the one
    // after the errors was still read.
    EXPECT_EQ(r.out.find(good), 0u);
    EXPECT_NE(r.out.rfind(good), 0u); // the last file still ran
    EXPECT_EQ(Cli("info " + Quoted(good)).code, 0);
    // Each is a usage error (no file, an unknown option, verify with one file, an unknown
    // command), and each must give exit code 2 and print nothing on stdout.
    for (const std::string bad : {"info", "info --frobnicate x.dv", "verify x.dv", "inf x.dv"}) {
        r = Cli(bad);
        EXPECT_EQ(r.code, 2) << bad;
        EXPECT_EQ(r.out, "") << bad;
    }
}

TEST_F(ExamineTest, InfoReadsA525RawFileAsSuchAndTellsNonFilesApart) {
    // A raw 525/60 file cut into 144000-byte pieces would show false frames and breaks.
    const std::string ntsc = dir.file("ntsc.dv");
    ASSERT_TRUE(testdv::EncodeDv(ntsc, 12, testdv::DvSystem::Ntsc525, "-timecode 01:00:00:00"));
    const json info = Info(ntsc);
    EXPECT_EQ(info["system"], "525/60");
    EXPECT_EQ(info["ntsc_525_frames"], 12);
    // None of the twelve counts as a 625/50 frame, so no false frames and no breaks appear.
    EXPECT_EQ(info["frames"], 0);
    EXPECT_EQ(info["timecode_break_count"], 0);
    EXPECT_EQ(info["frame_test_failure_count"], 0);
    EXPECT_EQ(Info(folder->file("wide.dv"))["system"], "625/50");
    EXPECT_NE(Cli("info " + Quoted(ntsc)).out.find("525/60 DV"), std::string::npos);

    // Each name that is no regular file is told once on stderr, with what it is instead; the
    // files after it are still read, one JSON line each.
    NonRegularFiles others(dir);
    // The missing path goes last; names[0], names[1], names[2] and names[4] are checked by their
    // messages below.
    std::vector<std::string> names = others.names();
    names.push_back(dir.file("missing.dv"));
    std::string args = "info --json-lines";
    for (const std::string& name : names) {
        args += ' ';
        args += Quoted(name);
    }
    const CliResult r = Cli(args + ' ' + Quoted(ntsc));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(testdv::SchemaViolations(r.out, true), "");
    // One JSON line per name, the failing ones included, plus one for the 525/60 file.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), names.size() + 1);
    // One stderr line per name, and none for the readable 525/60 file.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), names.size()) << r.err;
    for (const auto& [name, says] : {std::pair{names[0], "a folder"},
                                     {names[1], "a FIFO"},
                                     {names[2], "a device"},
                                     {names[4], "no such file"}}) {
        EXPECT_NE(r.err.find(name + ": " + std::string(says)), std::string::npos) << r.err;
    }
    // NonRegularFiles checks its FIFO again once the run is over.
    EXPECT_TRUE(others.PipeIntact());
}

TEST_F(ExamineTest, VerifyProvesRealFixes) {
    // Per-test copies, so the runs below leave the suite's shared sources as they were.
    const std::string raw = Source("wide.dv");
    const std::string avi = Source("wide.avi");
    struct Case {
        const char* name;
        std::string input;
        bool restore;
        const char* kind;
    };
    const Crafted crafted = MakeCrafted();
    const std::string damaged = dir.file("crafted.bin");
    testdv::WriteFile(damaged, crafted.bytes);
    // Two copies and one restore; each result must be proven and reported as the named kind.
    const Case cases[] = {
        {"copy of raw DV", raw, false, "copy"},
        {"copy of AVI", avi, false, "copy"},
        {"restore of a damaged stream", damaged, true, "restore"},
    };
    // Both changes at once: a new timecode and 4:3.
    const PatchOptions both{true, AspectChoice::Normal4x3};
    for (const Case& c : cases) {
        // A restore writes out_r.dv and a copy out_c.bin.
        const std::string output = dir.file(std::string("out_") + (c.restore ? "r.dv" : "c.bin"));
        ASSERT_EQ(Fix(c.input, output, both, c.restore).result, RunOutcome::Result::Completed);
        // The result must differ from its input, so verify is never just comparing two equal
        // files.
        ASSERT_NE(testdv::ReadFile(output), testdv::ReadFile(c.input));
        const CliResult r = Verify(c.input, output);
        EXPECT_EQ(r.code, 0) << c.name << r.out;
        const json j = Proof(r);
        EXPECT_EQ(j["proven"], true) << c.name;
        EXPECT_EQ(j["kind"], c.kind) << c.name;
    }
    // The timecode alone, the aspect alone: the other stays as it was.
    for (const PatchOptions& one : {PatchOptions{true, AspectChoice::Unchanged},
                                    PatchOptions{false, AspectChoice::Normal4x3}}) {
        // Both passes write one.dv, and the second overwrites the first.
        const std::string output = dir.file("one.dv");
        ASSERT_EQ(Fix(raw, output, one, false, false, "23:59:59:20").result,
                  RunOutcome::Result::Completed);
        EXPECT_EQ(Verify(raw, output).code, 0) << one.rewriteTimecode;
    }
    // In place, and a copy of a raw file with a partial last frame, which the copy drops.
    Bytes withTail = testdv::ReadFile(raw);
    // raw gets a 777-byte partial tail; tailed and inPlace start as the same bytes, so tailed
    // serves as the original of the in-place run.
    Append(withTail, Garbage(777));
    const std::string tailed = dir.file("tailed.dv");
    testdv::WriteFile(tailed, withTail);
    const std::string inPlace = dir.file("inplace.dv");
    testdv::WriteFile(inPlace, withTail);
    // An in-place run names no output, and the result replaces inPlace itself.
    ASSERT_EQ(Fix(inPlace, "", both, false, true).result, RunOutcome::Result::Completed);
    EXPECT_EQ(Verify(tailed, inPlace).code, 0);
    const std::string copy = dir.file("copy.dv");
    ASSERT_EQ(Fix(tailed, copy, both).result, RunOutcome::Result::Completed);
    // The copy keeps only the ten whole frames, and the 777-byte tail is dropped.
    EXPECT_EQ(testdv::ReadFile(copy).size(), EncodedFrames * Frame);
    EXPECT_EQ(Verify(tailed, copy).code, 0);
}

TEST_F(ExamineTest, VerifyRefusesAPatchedFrameThatFailsTheFrameTest) {
    Bytes bytes = testdv::ReadFile(folder->file("wide.dv"));
    // The same identifier flip as in RawFileFramesThatFailTheFrameTest, here on the ffmpeg
    // source's frame 2.
    bytes[2 * Frame + testdv::BlockOffset(5, 40) + dv::Id2] ^= 0x01; // a video block misnamed
    const std::string damaged = dir.file("damaged.dv");
    testdv::WriteFile(damaged, bytes);
    // The window patches it all the same.
    const std::string patched = dir.file("patched.dv");
    ASSERT_EQ(Fix(damaged, patched, {true, AspectChoice::Normal4x3}).result,
              RunOutcome::Result::Completed);
    const CliResult r = Verify(damaged, patched);
    // verify fails, and the difference it reports names frame 2.
    EXPECT_EQ(r.code, 1);
    const json d = Proof(r)["difference"];
    EXPECT_EQ(d["frame"], 2);
    EXPECT_NE(d["message"].get<std::string>().find("fails the frame test"), std::string::npos);
    // Left as it was, the rest counted on past it: what a fix that spares it writes.
    Bytes spared = testdv::ReadFile(patched);
    // Puts frame 2's damaged original bytes back into the patched file, as a run that leaves a
    // failing frame alone would write it.
    std::copy_n(bytes.begin() + 2 * Frame, Frame, spared.begin() + 2 * Frame);
    testdv::WriteFile(patched, spared);
    // With frame 2 as it was and every other frame patched, verify proves the result.
    EXPECT_EQ(Verify(damaged, patched).code, 0);
}

TEST_F(ExamineTest, VerifyCatchesTheFirstDifference) {
    const std::string raw = Source("wide.dv");
    const std::string avi = Source("wide.avi");
    const std::string rawFixed = dir.file("raw_fixed.dv");
    const std::string aviFixed = dir.file("avi_fixed.avi");
    ASSERT_EQ(Fix(raw, rawFixed, {true, AspectChoice::Normal4x3}).result,
              RunOutcome::Result::Completed);
    ASSERT_EQ(Fix(avi, aviFixed, {true, AspectChoice::Normal4x3}).result,
              RunOutcome::Result::Completed);
    // AVI frame starts come from FrameStarts, not from the program, so the AVI case offsets below
    // do not depend on what verify is being tested for.
    const std::vector<std::size_t> aviFrames = FrameStarts(testdv::ReadFile(avi));
    ASSERT_EQ(aviFrames.size(), static_cast<std::size_t>(EncodedFrames));
    struct Case {
        const char* name;
        std::string original;
        std::string fixed;
        std::function<void(Bytes&)> change;
        std::int64_t offset; // of the first difference in the result
        std::int64_t frame;
        const char* where;
    };
    // Byte 41 of block 20 in sequence 7 of frame 3.
    const std::size_t video = 3 * Frame + testdv::BlockOffset(7, 20) + 41;
    // Byte 9 of block 70 (6 + 16 * 4) in sequence 2 of frame 5.
    const std::size_t audio = 5 * Frame + testdv::BlockOffset(2, 6 + 16 * 4) + 9;
    // The last byte (79) of block 149 in sequence 11 of AVI frame 6.
    const std::size_t aviVideo = aviFrames[6] + testdv::BlockOffset(11, 149) + 79;
    // Three bytes before AVI frame 4, inside the container, so the difference belongs to no frame.
    const std::size_t container = aviFrames[4] - 3;
    // Byte 40 of the first block of frame 8.
    const std::size_t header = 8 * Frame + testdv::BlockOffset(0, 0) + 40;
    // Offset, within a block, of the pack of its second SSYB.
    const std::size_t ssyb1Pack = dv::SsybStart + dv::SsybSize + dv::SsybPack;
    // Frame 2's first VAUX packs in sequence 3: the source control pack and another.
    const Bytes fixedBytes = testdv::ReadFile(rawFixed);
    // Every candidate offset lies past frame 2's start, so 0 can mark that nothing was found.
    std::size_t controlPack = 0;
    std::size_t otherPack = 0;
    // Keeps the first source control pack, and the first pack that is neither a source control nor
    // a no-info pack.
    for (int j = 0; j < dv::PacksPerVauxBlock; ++j) {
        const std::size_t at = 2 * Frame + testdv::BlockOffset(3, 3) + dv::VauxPackStart +
                               static_cast<std::size_t>(j) * dv::PackSize;
        const std::uint8_t head = fixedBytes[at];
        if (head == dv::PackSourceControl && controlPack == 0) {
            controlPack = at;
        } else if (head != dv::PackSourceControl && head != dv::PackNoInfo && otherPack == 0) {
            otherPack = at;
        }
    }
    ASSERT_NE(controlPack, 0u);
    ASSERT_NE(otherPack, 0u);
    // Frame `n` given the subcode of the frame before it: the same timecode twice.
    const auto RepeatSubcode = [](Bytes& b, std::size_t n) {
        for (int s = 0; s < 12; ++s) {
            for (int k = 1; k <= 2; ++k) {
                const std::size_t at = testdv::BlockOffset(s, k) + dv::SsybStart;
                std::copy_n(b.begin() + (n - 1) * Frame + at, 48, b.begin() + n * Frame + at);
            }
        }
    };
    // An offset below 0 skips the offset check, frame -1 stands for a null frame, and a null where
    // skips the place check.
    const Case cases[] = {
        {"a video byte of raw DV", raw, rawFixed, [&](Bytes& b) { b[video] ^= 0x10; },
         static_cast<std::int64_t>(video), 3, "video block"},
        {"an audio byte of raw DV", raw, rawFixed, [&](Bytes& b) { b[audio] ^= 0x01; },
         static_cast<std::int64_t>(audio), 5, "audio block"},
        {"a header byte of raw DV", raw, rawFixed, [&](Bytes& b) { b[header] ^= 0x80; },
         static_cast<std::int64_t>(header), 8, "header block"},
        {"a video byte in AVI", avi, aviFixed, [&](Bytes& b) { b[aviVideo] ^= 0xFF; },
         static_cast<std::int64_t>(aviVideo), 6, "video block"},
        {"a container byte in AVI", avi, aviFixed, [&](Bytes& b) { b[container] ^= 0x01; },
         static_cast<std::int64_t>(container), -1, "outside frames"},
        {"a dropped frame of raw DV", raw, rawFixed,
         [&](Bytes& b) { b.erase(b.begin() + 4 * Frame, b.begin() + 5 * Frame); }, -2, 4, nullptr},
        {"a subcode block's identifier", raw, rawFixed,
         [&](Bytes& b) { b[2 * Frame + testdv::BlockOffset(1, 2) + 1] ^= 0x01; },
         static_cast<std::int64_t>(2 * Frame + testdv::BlockOffset(1, 2) + 1), 2,
         "subcode block identifier"},
        // Inside the subcode and VAUX blocks, only what a fix writes.
        {"a garbage pack in an SSYB", raw, rawFixed,
         [&](Bytes& b) { b[3 * Frame + testdv::BlockOffset(4, 1) + ssyb1Pack] = 0x62; }, -1, 3,
         "subcode block"},
        {"a subcode byte past the SSYBs", raw, rawFixed,
         [&](Bytes& b) { b[3 * Frame + testdv::BlockOffset(0, 2) + 60] ^= 0x01; },
         static_cast<std::int64_t>(3 * Frame + testdv::BlockOffset(0, 2) + 60), 3, "subcode block"},
        {"a timecode that does not count up", raw, rawFixed, [&](Bytes& b) { RepeatSubcode(b, 5); },
         -1, 5, "subcode block"},
        {"a changed byte of a VAUX pack other than 0x61", raw, rawFixed,
         [&](Bytes& b) { b[otherPack + 2] ^= 0x01; }, static_cast<std::int64_t>(otherPack + 2), 2,
         "VAUX block"},
        {"a source control bit past the display mode", raw, rawFixed,
         [&](Bytes& b) { b[controlPack + dv::SourceControlDisplayByte] ^= 0x08; },
         static_cast<std::int64_t>(controlPack + dv::SourceControlDisplayByte), 2, "VAUX block"},
        {"one frame of another display mode", raw, rawFixed,
         [&](Bytes& b) { b[controlPack + dv::SourceControlDisplayByte] ^= 0x02; },
         static_cast<std::int64_t>(controlPack + dv::SourceControlDisplayByte), 2, "VAUX block"},
    };
    // Each case starts from a fresh read of the patched result and writes its own changed.bin,
    // overwriting the previous case's file.
    for (const Case& c : cases) {
        Bytes bytes = testdv::ReadFile(c.fixed);
        c.change(bytes);
        const std::string changed = dir.file("changed.bin");
        testdv::WriteFile(changed, bytes);
        const CliResult r = Verify(c.original, changed);
        EXPECT_EQ(r.code, 1) << c.name;
        const json j = Proof(r);
        EXPECT_EQ(j["proven"], false) << c.name;
        const json d = j["difference"];
        // A null frame is compared as -1, which is what the container case expects.
        EXPECT_EQ(d["frame"].is_null() ? -1 : d["frame"].get<std::int64_t>(), c.frame) << c.name;
        if (c.offset >= 0) {
            EXPECT_EQ(d["result_offset"], c.offset) << c.name;
        }
        if (c.where != nullptr) {
            EXPECT_EQ(d["where"], c.where) << c.name;
        }
        // The human form names the same place.
        const CliResult text = Cli("verify " + Quoted(c.original) + " " + Quoted(changed));
        EXPECT_EQ(text.code, 1) << c.name;
        // The human form's first line starts with "NOT proven".
        EXPECT_EQ(text.out.find("NOT proven"), 0u) << text.out;
    }
}

} // namespace
