// reeltune-cli merge on passes the test makes from one ffmpeg tape, each damaged in known
// blocks the way a deck marks damage: the merged frames' audio and video blocks must be the
// tape's, frame by frame, whatever each pass lacks or misreads.

#include "tests/cli/cliinputs.h"
#include "tests/support/dvbuilder.h"
#include "tests/support/dvpasses.h"
#include "tests/support/ffmpeg.h"
#include "tests/support/paths.h"
#include "tests/support/schemacheck.h"

#include <nlohmann/json.hpp>

#include <csignal>
#ifndef _WIN32
#include <sys/resource.h>
#endif
#include <cstring>
#include <filesystem>

namespace {

constexpr int TapeFrames = 16;
using testdv::AudioPlace;
using testdv::BlockBytes;
using testdv::BlocksPerSequence;
using testdv::DamageAudio;
using testdv::DamageVideo;
using testdv::SameAudioVideo;
using testdv::Sequences;
using testdv::VideoPlace;
using Frames = testdv::PassFrames;

// Wrong bytes a deck did not mark.
void SilentlyWrong(Bytes& frame, int place) {
    frame[static_cast<std::size_t>(place) * BlockBytes + 40] ^= 0xFF;
}

class MergeTest : public CliTest {
protected:
    static const Frames& Tape() {
        static const Frames tape = [] {
            TempDir made;
            const Frames frames =
                testdv::EncodeFrames(made.file("tape.dv"), TapeFrames, "-timecode 10:00:00:00");
            EXPECT_FALSE(frames.empty());
            return frames;
        }();
        return tape;
    }
    static Frames Split(const Bytes& bytes) { return testdv::SplitFrames(bytes); }
    void WritePass(const std::string& name, const Frames& frames) const {
        Bytes bytes;
        for (const Bytes& frame : frames) {
            bytes.insert(bytes.end(), frame.begin(), frame.end());
        }
        Write(name, bytes);
    }
    // The merged output must be the tape in every audio and video block.
    void ExpectTape(const std::string& name, const Frames& tape = Tape()) const {
        const Frames merged = Split(Read(name));
        ASSERT_EQ(merged.size(), tape.size());
        for (std::size_t i = 0; i < merged.size(); ++i) {
            EXPECT_TRUE(SameAudioVideo(merged[i], tape[i])) << "frame " << i;
        }
    }
};

TEST_F(MergeTest, PassesEachLackingSomethingMergeIntoTheTape) {
    // Pass 1 starts late and is damaged where no other pass is.
    Frames late(Tape().begin() + 3, Tape().end());
    DamageVideo(late[5 - 3], VideoPlace(2, 10));
    DamageAudio(late[8 - 3], AudioPlace(4, 2));
    // Pass 2 dropped frame 10 and misread frame 6's timecode as frame 5's.
    Frames dropped = Tape();
    DamageVideo(dropped[0], VideoPlace(0, 0));
    DamageVideo(dropped[5], VideoPlace(7, 100));
    DamageAudio(dropped[12], AudioPlace(11, 8));
    for (int s = 0; s < Sequences; ++s) { // the subcode blocks carry the timecode
        const std::int64_t at = (s * BlocksPerSequence + 1) * BlockBytes;
        std::memcpy(dropped[6].data() + at, dropped[5].data() + at, 2 * BlockBytes);
    }
    dropped.erase(dropped.begin() + 10);
    // Pass 3 from another deck: other reserved bytes in its header blocks.
    Frames otherDeck = Tape();
    for (Bytes& frame : otherDeck) {
        for (int s = 0; s < Sequences; ++s) {
            frame[static_cast<std::size_t>(s * BlocksPerSequence * BlockBytes + 20)] = 0x00;
        }
    }
    DamageVideo(otherDeck[8], VideoPlace(3, 3));
    DamageVideo(otherDeck[1], VideoPlace(9, 50));
    WritePass("a.dv", late);
    WritePass("b.dv", dropped);
    WritePass("c.dv", otherDeck);

    const CliRun run =
        Cli({"merge", "--json", "--report", "r.csv", "-o", "out.dv", "a.dv", "b.dv", "c.dv"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ExpectTape("out.dv");
    const Bytes csv = Read("r.csv");
    const std::string text(csv.begin(), csv.end());
    EXPECT_EQ(text.rfind("place,timecode,recording_time,base_pass,copies,blocks_replaced,"
                         "replaced_from,damaged_blocks_left\n0,10:00:00:00,",
                         0),
              0u)
        << text.substr(0, 200);
    // Frame 5 is concealed in passes 1 and 2, whole in pass 3: based on it, nothing replaced.
    const std::size_t row5 = text.find("\n5,10:00:00:05,");
    ASSERT_NE(row5, std::string::npos);
    const std::string row5Text = text.substr(row5 + 1, text.find('\n', row5 + 1) - row5 - 1);
    EXPECT_EQ(row5Text.substr(row5Text.size() - 9), ",3,3,0,,0") << row5Text;
    EXPECT_NE(text.find("\n15,10:00:00:15,"), std::string::npos);
    EXPECT_NE(text.find("\nsummary\nframes,16\nmatched,16\n"), std::string::npos);
    EXPECT_EQ(testdv::SchemaViolations(run.out), "");
    const auto merge = nlohmann::json::parse(run.out)["files"][0]["merge"];
    EXPECT_EQ(merge["frames"], TapeFrames);
    EXPECT_EQ(merge["matched"], TapeFrames);
    EXPECT_EQ(merge["still_damaged"], 0);
    EXPECT_EQ(merge["missing_between_matched"], 0);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"a.dv", "b.dv", "c.dv", "out.dv", "r.csv"}));
}

TEST_F(MergeTest, ATimecodeGoingBackAtANewTakeKeepsTheTapesOrder) {
    // The second take recorded over the first from its frame 4 on, its timecode starting
    // again at 10:00:00:04 (and its pictures those of the first take's start).
    ASSERT_TRUE(
        testdv::EncodeDv(Path("take1.dv"), 8, testdv::DvSystem::Pal625, "-timecode 10:00:00:00"));
    ASSERT_TRUE(
        testdv::EncodeDv(Path("take2.dv"), 8, testdv::DvSystem::Pal625, "-timecode 10:00:00:04"));
    Frames tape = Split(Read("take1.dv"));
    const Frames take2 = Split(Read("take2.dv"));
    tape.insert(tape.end(), take2.begin(), take2.end());
    // One pass starts late and lost the first take's last frames: its 10:00:00:04 after
    // 10:00:00:03 is the second take's, not the first's.
    Frames late(tape.begin() + 2, tape.begin() + 4);
    late.insert(late.end(), tape.begin() + 8, tape.end());
    DamageVideo(late[12 - 6], VideoPlace(4, 4));
    Frames full = tape;
    DamageVideo(full[9], VideoPlace(4, 4));
    WritePass("a.dv", late);
    WritePass("b.dv", full);

    const CliRun run = Cli({"merge", "-o", "out.dv", "a.dv", "b.dv"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ExpectTape("out.dv", tape);
}

TEST_F(MergeTest, ABlockDamagedInEveryPassIsListedForRecapture) {
    Frames first = Tape();
    Frames second(Tape().begin(), Tape().end() - 2); // ends early
    DamageVideo(first[4], VideoPlace(5, 20));
    DamageVideo(second[4], VideoPlace(5, 20));
    DamageAudio(second[9], AudioPlace(1, 1)); // repaired from the first pass
    first.erase(first.begin() + 11);          // a frame no pass has
    second.erase(second.begin() + 11);
    WritePass("a.dv", first);
    WritePass("b.dv", second);

    const CliRun run = Cli({"merge", "--report", "r.json", "-o", "out.dv", "a.dv", "b.dv"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto report = nlohmann::json::parse(Read("r.json"));
    ASSERT_EQ(report["recapture"].size(), 1u);
    EXPECT_EQ(report["recapture"][0]["first_place"], 4);
    EXPECT_EQ(report["recapture"][0]["last_place"], 4);
    EXPECT_EQ(report["recapture"][0]["first_timecode"], "10:00:00:04");
    EXPECT_EQ(report["summary"]["still_damaged"], 1);
    EXPECT_EQ(report["summary"]["only_in_one_pass"], 2);
    EXPECT_EQ(report["summary"]["missing_between_matched"], 1);
    EXPECT_EQ(report["frames"].size(), static_cast<std::size_t>(TapeFrames - 1));
    EXPECT_EQ(report["frames"][4]["damaged_blocks_left"], 1);
    EXPECT_NE(run.err.find("re-capture: frames 4-4  timecode 10:00:00:04"), std::string::npos)
        << run.err;

    // The list is the merge's result: -q keeps it. A report's extension in any case; the
    // progress lines name the file written.
    const CliRun quiet =
        Cli({"merge", "-q", "--force", "--report", "R.JSON", "-o", "out.dv", "a.dv", "b.dv"});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.err.rfind("re-capture: frames 4-4  timecode 10:00:00:04", 0), 0u) << quiet.err;
    EXPECT_EQ(nlohmann::json::parse(Read("R.JSON"))["recapture"].size(), 1u);
    const CliRun progress = Cli({"merge", "--progress", "--force", "-o", "out.dv", "a.dv", "b.dv"});
    EXPECT_NE(progress.err.find("progress=end file=1/1 output=out.dv\n"), std::string::npos)
        << progress.err;
}

TEST_F(MergeTest, MostPassesOutvoteASilentlyWrongBlock) {
    Frames wrong = Tape(); // looks clean, so it is the base
    SilentlyWrong(wrong[3], VideoPlace(6, 60));
    SilentlyWrong(wrong[7], AudioPlace(2, 5));
    Frames damaged = Tape();
    DamageVideo(damaged[3], VideoPlace(1, 1));
    WritePass("a.dv", wrong);
    WritePass("b.dv", damaged);
    WritePass("c.dv", Tape());
    // And one in AVI, searched for its frames; ffmpeg keeps its sound apart from the frames,
    // so its audio blocks are not the tape's and lose the vote.
    ASSERT_TRUE(testdv::EncodeDv(Path("d.avi"), TapeFrames, testdv::DvSystem::Pal625,
                                 "-timecode 10:00:00:00"));

    const CliRun run =
        Cli({"merge", "--json-lines", "-o", "out.dv", "a.dv", "b.dv", "c.dv", "d.avi"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ExpectTape("out.dv");
    EXPECT_EQ(testdv::SchemaViolations(run.out, true), "");
}

TEST_F(MergeTest, BadInputsEachGetAMessageAndLeaveNoOutput) {
    WritePass("a.dv", Tape());
    WritePass("b.dv", Tape());
    Write("exists.dv", Bytes(10, 1));
    WritePass("p.csv", Tape()); // a pass searched for its frames, whatever its name
    ASSERT_TRUE(
        testdv::EncodeDv(Path("other.dv"), 8, testdv::DvSystem::Pal625, "-timecode 01:00:00:00"));
    ASSERT_TRUE(testdv::EncodeDv(Path("ntsc.dv"), 4, testdv::DvSystem::Ntsc525));
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string stderrHas;
    };
    const Case cases[] = {
        {{"merge", "-o", "out.dv", "a.dv"}, 2, "two passes or more"},
        {{"merge", "a.dv", "b.dv"}, 2, "--output"},
        {{"merge", "--report", "r.txt", "-o", "out.dv", "a.dv", "b.dv"}, 2, "r.txt"},
        {{"merge", "--json", "-o", "out.dv", "a.dv", "other.dv"},
         1,
         "no frame in common with the other passes (0 of 24"},
        {{"merge", "-o", "out.dv", "a.dv", "ntsc.dv"}, 1, "ntsc.dv is 525/60"},
        {{"merge", "-o", "out.dv", "a.dv", "missing.dv"}, 1, "missing.dv: no such file"},
        {{"merge", "-o", "exists.dv", "a.dv", "b.dv"}, 1, "exists.dv exists (--force"},
        {{"merge", "--force", "-o", "b.dv", "a.dv", "b.dv"}, 1, "the output b.dv is the pass"},
        {{"merge", "--force", "--report", "p.csv", "-o", "out.dv", "a.dv", "p.csv"},
         1,
         "the report p.csv is the pass p.csv"},
    };
    for (const Case& c : cases) {
        const CliRun run = Cli(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.back() << ": " << run.err;
        EXPECT_NE(run.err.find(c.stderrHas), std::string::npos) << run.err;
        if (!run.out.empty()) {
            EXPECT_EQ(testdv::SchemaViolations(run.out), "");
        }
        EXPECT_FALSE(Exists("out.dv"));
        EXPECT_FALSE(Exists("out.dv.part"));
    }
    EXPECT_EQ(Read("exists.dv"), Bytes(10, 1));
    EXPECT_EQ(Read("b.dv").size(), Tape().size() * FrameBytes);
    EXPECT_EQ(Read("p.csv").size(), Tape().size() * FrameBytes);
}

#ifndef _WIN32
// A full disk, as a size limit the program inherits: its write fails midway.
TEST_F(MergeTest, AFullDiskDeletesThePart) {
    WritePass("a.dv", Tape());
    WritePass("b.dv", Tape());
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    limit.rlim_cur = 5 * FrameBytes + 100;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const CliRun run = Cli({"merge", "-o", "out.dv", "a.dv", "b.dv"});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("cannot write out.dv.part: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("; it was deleted"), std::string::npos) << run.err;
    EXPECT_EQ(Listing(), (std::vector<std::string>{"a.dv", "b.dv"}));
}

TEST_F(MergeTest, ASignalStopsTheMergeAndDeletesThePart) {
    WritePass("a.dv", Tape());
    WritePass("b.dv", Tape());
    // Then a hole read as zeros, no frame in it, long enough to be in it when the signal comes.
    std::filesystem::resize_file(PathOf(Path("b.dv")), std::uintmax_t{8} << 30);
    RunningCli cli({"merge", "--progress", "-o", "out.dv", "a.dv", "b.dv"}, dir.path());
    std::string line;
    ASSERT_TRUE(cli.ReadLine(line));
    ASSERT_EQ(line.rfind("progress ", 0), 0u) << line;
    cli.Signal(SIGINT);
    const CliRun run = cli.Wait();
    EXPECT_EQ(run.exitCode, 130) << run.err;
    EXPECT_NE(run.err.find("stopped; out.dv.part was deleted"), std::string::npos) << run.err;
    EXPECT_EQ(Listing(), (std::vector<std::string>{"a.dv", "b.dv"}));
}
#endif

} // namespace
