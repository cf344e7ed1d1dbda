// split, run as the program itself on a tape that ffmpeg's encoder made take by take: every
// part holds exactly the input's frames of its take, byte for byte, and MediaInfo reads each
// part's own recording date and timecode.

#include "tests/cli/cliinputs.h"
#include "tests/support/dvbuilder.h"
#include "tests/support/ffmpeg.h"
#include "tests/support/paths.h"
#include "tests/support/schemacheck.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

namespace {

using nlohmann::json;
using testdv::Capture;
using testdv::Quoted;

constexpr int TakeFrames = 5;

struct Take {
    const char* options;  // to ffmpeg
    const char* startsAt; // why split starts a part there, empty for the first
    const char* recorded; // the part's first recording date and time, as MediaInfo gives it
    const char* timecode; // and its first timecode
};

// Each take starts a part for one reason alone; the fifth is marked by the test.
const Take Takes[] = {
    {"-timecode 10:00:00:00 -metadata creation_time=2003-05-04T12:00:00Z -aspect 4:3", "",
     "2003-05-04 12:00:00", "10:00:00:00"},
    {"-timecode 10:00:00:05 -metadata creation_time=2003-05-04T12:00:00.2Z -aspect 16:9", "aspect",
     "2003-05-04 12:00:00", "10:00:00:05"},
    {"-timecode 11:00:00:00 -metadata creation_time=2003-05-04T12:00:00.4Z -aspect 16:9",
     "timecode", "2003-05-04 12:00:00", "11:00:00:00"},
    {"-timecode 11:00:00:05 -metadata creation_time=2003-06-01T08:00:00Z -aspect 16:9", "recording",
     "2003-06-01 08:00:00", "11:00:00:05"},
    {"-timecode 11:00:00:10 -metadata creation_time=2003-06-01T08:00:00.2Z -aspect 16:9",
     "rec-start", "2003-06-01 08:00:00", "11:00:00:10"},
    {"-timecode 11:00:00:15 -metadata creation_time=2003-06-01T08:00:00.4Z -aspect 16:9 "
     "-ar 32000",
     "audio", "2003-06-01 08:00:00", "11:00:00:15"},
};
constexpr int RecStartTake = 4;

constexpr std::size_t FirstAudioBlock = 6, AudioRun = 16, AauxPack = 3;

// Clears the record-start bit (active low) of the AAUX source control packs of a frame.
void MarkRecordStart(std::uint8_t* frame) {
    for (int s = 0; s < 12; ++s) {
        for (std::size_t k = FirstAudioBlock; k < 150; k += AudioRun) {
            std::uint8_t* pack = frame + (s * 150 + k) * 80 + AauxPack;
            if (pack[0] == 0x51) {
                pack[2] &= 0x7F;
            }
        }
    }
}

// Sets every title timecode pack of a frame's subcode to HH:MM:SS:FF given as BCD bytes,
// or removes them all.
void SetTimecode(std::uint8_t* frame, const std::uint8_t bcd[4], bool remove = false) {
    for (int s = 0; s < 12; ++s) {
        for (int k = 1; k <= 2; ++k) {
            for (int j = 0; j < 6; ++j) {
                std::uint8_t* pack = frame + (s * 150 + k) * 80 + 3 + 8 * j + 3;
                if (pack[0] == 0x13) {
                    if (remove) {
                        std::fill(pack, pack + 5, 0xFF);
                    } else {
                        std::copy(bcd, bcd + 4, pack + 1);
                    }
                }
            }
        }
    }
}

class SplitTest : public CliTest {
protected:
    static void SetUpTestSuite() {
        TempDir folder;
        tape = new Bytes;
        for (const Take& take : Takes) {
            const std::string path = folder.file("take.dv");
            ASSERT_TRUE(testdv::EncodeDv(path, TakeFrames, testdv::DvSystem::Pal625, take.options));
            const Bytes bytes = testdv::ReadFile(path);
            ASSERT_EQ(bytes.size(), TakeFrames * FrameBytes);
            tape->insert(tape->end(), bytes.begin(), bytes.end());
        }
        MarkRecordStart(tape->data() + RecStartTake * TakeFrames * FrameBytes);
    }
    static void TearDownTestSuite() { delete tape; }

    static Bytes* tape;

    Bytes TapeFrames(std::int64_t first, std::int64_t count) const {
        return Bytes(tape->begin() + first * FrameBytes,
                     tape->begin() + (first + count) * FrameBytes);
    }
    std::string MediaInfo(const std::string& name, const std::string& field) const {
        std::string text =
            Capture("mediainfo --Inform=" + Quoted(field) + " " + Quoted(Path(name)));
        text.erase(text.find_last_not_of("\r\n") + 1);
        return text;
    }
};
Bytes* SplitTest::tape = nullptr;

TEST_F(SplitTest, TapeSplitsAtItsTakesByteForByte) {
    Write("tape.dv", *tape);
    ASSERT_EQ(std::system(("ffmpeg -nostdin -v error -y -i " + Quoted(Path("tape.dv")) +
                           " -map 0:v -c copy -f avi " + Quoted(Path("tape.avi")))
                              .c_str()),
              0);
    for (const std::string input : {"tape.dv", "tape.avi"}) {
        SCOPED_TRACE(input);
        std::filesystem::create_directory(Path("parts"));
        const CliRun run = Cli({"split", "--json", "--output-dir", "parts", input});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(testdv::SchemaViolations(run.out), "");
        const json parts = json::parse(run.out)["files"][0]["parts"];
        ASSERT_EQ(parts.size(), std::size(Takes)) << run.out;
        for (std::size_t i = 0; i < std::size(Takes); ++i) {
            SCOPED_TRACE(i);
            const json& part = parts[i];
            const std::string reasons = part["reasons"].empty() ? "" : part["reasons"][0];
            EXPECT_EQ(reasons, Takes[i].startsAt);
            EXPECT_EQ(part["reasons"].size(), reasons.empty() ? 0u : 1u);
            EXPECT_EQ(part["first_frame"], i * TakeFrames);
            EXPECT_EQ(part["frames"], TakeFrames);
            const std::string output = part["output"];
            EXPECT_EQ(Read(output), TapeFrames(part["first_frame"], TakeFrames));
            if (input == "tape.dv") {
                const std::string date = std::string(Takes[i].recorded).substr(0, 10);
                const std::string time = std::string(Takes[i].recorded).substr(11);
                EXPECT_EQ(output, "parts/tape_00" + std::to_string(i + 1) + "_" + date + "_" +
                                      time.substr(0, 2) + time.substr(3, 2) + time.substr(6) +
                                      ".dv");
                EXPECT_EQ(MediaInfo(output, "General;%Recorded_Date%"),
                          std::string(Takes[i].recorded) + ".000");
                EXPECT_EQ(MediaInfo(output, "Video;%TimeCode_FirstFrame%"), Takes[i].timecode);
            }
        }
        std::filesystem::remove_all(Path("parts"));
    }
}

TEST_F(SplitTest, MisreadsAndDamageInsideATakeMakeNoPart) {
    Bytes take = TapeFrames(0, TakeFrames * 2);
    const std::uint8_t offCount[4] = {0x17, 0x33, 0x22, 0x01}; // 01:22:33:17
    SetTimecode(take.data() + 2 * FrameBytes, offCount);       // one frame misread
    SetTimecode(take.data() + 4 * FrameBytes, offCount, true); // one without a timecode
    std::fill(take.begin() + 7 * FrameBytes + 1000, take.begin() + 7 * FrameBytes + 1100, 0);
    // Frame 7 fails the frame test now; the frames around it stay in the one part.
    Write("take.dv", take);
    const CliRun run = Cli({"split", "--json-lines", "--at", "timecode,aspect", "take.dv"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(testdv::SchemaViolations(run.out, true), "");
    const json file = json::parse(run.out);
    ASSERT_EQ(file["parts"].size(), 2u) << run.out; // the aspect change of the second take
    EXPECT_EQ(file["parts"][1]["reasons"], json::array({"aspect"}));
    const json& first = file["parts"][0];
    EXPECT_EQ(first["frames"], TakeFrames);
    Bytes expected(take.begin(), take.begin() + TakeFrames * FrameBytes);
    EXPECT_EQ(Read(first["output"]), expected);
    const json& second = file["parts"][1];
    EXPECT_EQ(second["frames"], TakeFrames - 1);
    EXPECT_EQ(second["skipped_bytes"], FrameBytes);
    EXPECT_EQ(second["broken_frames"], 1);
    EXPECT_EQ(file["skipped_bytes"], FrameBytes);
    expected.assign(take.begin() + TakeFrames * FrameBytes, take.begin() + 7 * FrameBytes);
    expected.insert(expected.end(), take.begin() + 8 * FrameBytes, take.end());
    EXPECT_EQ(Read(second["output"]), expected);
    // --min-frames joins the second part, shorter, to the first: the whole take's frames.
    const CliRun joined = Cli({"split", "--min-frames", "6", "--name", "{n}.dv", "take.dv"});
    ASSERT_EQ(joined.exitCode, 0) << joined.err;
    expected.assign(take.begin(), take.begin() + 7 * FrameBytes);
    expected.insert(expected.end(), take.begin() + 8 * FrameBytes, take.end());
    EXPECT_EQ(Read("001.dv"), expected);
    EXPECT_FALSE(Exists("002.dv"));
}

TEST_F(SplitTest, RefusesBeforeWritingAndNeverReplaces) {
    Write("tape.dv", TapeFrames(0, 2 * TakeFrames));
    Write("noise.dv", Bytes(FrameBytes - 1, 0x3C));
    std::filesystem::create_directory(Path("a"));
    std::filesystem::create_directory(Path("b"));
    Write("a/x.dv", TapeFrames(0, 1));
    Write("b/x.dv", TapeFrames(0, 1));
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* stderrHas;
    };
    const Case cases[] = {
        {{"split", "--name", "{name}.dv", "tape.dv"}, 2, "has no {n}"},
        {{"split", "--name", "missing/{name}_{n}.dv", "tape.dv"}, 2, "no folder missing"},
        {{"split", "--name", "{name}_{n}_{bogus}.dv", "tape.dv"}, 2, "unknown placeholder"},
        {{"split", "--output-dir", ".", "a/x.dv", "b/x.dv"}, 2, "names of another input"},
        {{"split", "--at", "timecode,bogus", "tape.dv"}, 2, "bogus"},
        {{"split", "noise.dv"}, 1, "no whole DV frame in noise.dv"},
    };
    const std::vector<std::string> before = Listing();
    // A dry run decides the parts and their names, and writes nothing.
    const CliRun dry = Cli({"split", "-n", "--name", "{name}_{n}_{tc}.dv", "tape.dv"});
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_NE(dry.out.find("\t2\t5\t5\t720000\t10:00:00:05\t10:00:00:09\t2003-05-04 12:00:00"
                           "\taspect\ttape_002_10000005.dv\n"),
              std::string::npos)
        << dry.out;
    const CliRun dryJson = Cli({"split", "--dry-run", "--json", "tape.dv"});
    EXPECT_EQ(testdv::SchemaViolations(dryJson.out), "");
    EXPECT_EQ(json::parse(dryJson.out)["files"][0]["parts"][1]["written"], false);
    for (const Case& c : cases) {
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.back() << run.err;
        EXPECT_NE(run.err.find(c.stderrHas), std::string::npos) << run.err;
        EXPECT_EQ(Listing(), before) << c.stderrHas;
    }
    // An existing part is never replaced without --force, nor left beside a .part.
    Write("tape_002_2003-05-04_120000.dv", Bytes(10, 1));
    const CliRun refused = Cli({"split", "tape.dv"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("tape_002_2003-05-04_120000.dv exists"), std::string::npos);
    EXPECT_EQ(Read("tape_002_2003-05-04_120000.dv"), Bytes(10, 1));
    const std::vector<std::string> names = Listing();
    EXPECT_TRUE(std::none_of(names.begin(), names.end(), [](const std::string& n) {
        return n.find(".part") != std::string::npos;
    }));
    EXPECT_EQ(Cli({"split", "--force", "tape.dv"}).exitCode, 0);
    EXPECT_EQ(Read("tape_002_2003-05-04_120000.dv"), TapeFrames(TakeFrames, TakeFrames));
}

} // namespace

namespace {

using SplitStopTest = CliTest;

// Long enough that split is still in its first part when the signal comes: a clip, then a
// hole that reads as zeros and takes no room on disk.
constexpr std::uintmax_t LongInput = std::uintmax_t{8} << 30;

// Stopped in mid-file, split deletes the part it was writing, as fix deletes its output.
TEST_F(SplitStopTest, SignalInMidFileDeletesThePartInHand) {
    Write("long.dv", Clip("dv"));
    std::filesystem::resize_file(PathOf(Path("long.dv")), LongInput);
    RunningCli cli({"split", "--name", "{n}.dv", "long.dv"}, dir.path());
    for (int i = 0; i < 500 && !Exists("001.dv.part"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(Exists("001.dv.part"));
    cli.Signal(SIGTERM);
    const CliRun run = cli.Wait();
    EXPECT_EQ(run.exitCode, 143) << run.err;
    EXPECT_NE(run.err.find("long.dv: 1 parts, "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("cancelled: stopped"), std::string::npos) << run.err;
    EXPECT_EQ(Listing(), (std::vector<std::string>{"long.dv"}));
}

} // namespace
