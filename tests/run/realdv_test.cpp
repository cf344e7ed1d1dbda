/*
 * Checks copy, restore and frame detection against DV that ffmpeg encodes, in a raw file and in
 * AVI, with mediainfo and ffmpeg's framemd5 judging the results. The encoded sources are made once
 * per suite in a shared folder; Source copies one into the test's own folder and makes it the
 * window's input, so the shared files are never changed. Each test then drives a run through the
 * RunTest window and compares the output with the input.
 */
#include "tests/run/runfixture.h"
#include "tests/support/ffmpeg.h"

namespace {

using testdv::Capture;
using testdv::Quoted;

// Both shared sources hold this many frames, which is also the count a full copy reports in its
// label.
constexpr int EncodedFrames = 10;

// DV made by ffmpeg's own encoder, once for all tests here.
class RealDvTest : public RunTest {
protected:
    static void SetUpTestSuite() {
        folder = new TempDir;
        ASSERT_TRUE(testdv::EncodeDv(folder->file("src.dv"), EncodedFrames));
        ASSERT_TRUE(testdv::EncodeDv(folder->file("src.avi"), EncodedFrames));
    }
    static void TearDownTestSuite() { delete folder; }

    // Trailing line ends are stripped so that a field compares equal to a bare value such as
    // "16:9".
    static std::string MediaInfo(const std::string& path, const std::string& field) {
        std::string out = Capture("mediainfo --Inform=" + Quoted(field) + " " + Quoted(path));
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
            out.pop_back();
        }
        return out;
    }
    // Decoded video and audio, frame by frame, as ffmpeg sees them.
    static std::string FrameMd5(const std::string& path) {
        // Dropping framemd5's header lines leaves one line per decoded packet, so equal output
        // means the pictures and sound decode the same.
        return Capture("ffmpeg -nostdin -v error -i " + Quoted(path) +
                       " -map 0:v -map 0:a -f framemd5 - | grep -v '^#'");
    }
    // Writes a fresh copy of the shared encoded file into this test's folder as the input and
    // returns its path.
    std::string Source(const std::string& name) {
        return Input(name, testdv::ReadFile(folder->file(name)));
    }

    static inline TempDir* folder = nullptr;
};

TEST_F(RealDvTest, CopyStampsTimecodeAndAspectThatOtherToolsRead) {
    for (const std::string name : {"src.dv", "src.avi"}) {
        const std::string input = Source(name);
        const std::string output = dir.file("out_" + name);
        SetOptions(Both);
        // Assigned rather than appended, so each pass of the loop confirms only its own output
        // name.
        w.saveAnswers = {output};
        w.ClickStart();
        ASSERT_EQ(w.label(), Done(EncodedFrames)) << name;
        EXPECT_EQ(MediaInfo(output, "Video;%TimeCode_FirstFrame%"), "10:00:00:00") << name;
        // In AVI the container states its own ratio; the DV stream's flag shows as the original.
        const std::string aspect = name == "src.avi" ? "Video;%DisplayAspectRatio_Original/String%"
                                                     : "Video;%DisplayAspectRatio/String%";
        EXPECT_EQ(MediaInfo(output, aspect), "16:9") << name;
        // The input still reads 4:3, so the stamped ratio comes from the run and not from the
        // source.
        EXPECT_EQ(MediaInfo(input, aspect), "4:3") << name;
        const std::string decoded = FrameMd5(input);
        // More lines than frames, since audio packets add lines too; this keeps the next
        // comparison from passing on an empty or failed decode.
        EXPECT_GT(std::count(decoded.begin(), decoded.end(), '\n'), EncodedFrames) << name;
        EXPECT_EQ(FrameMd5(output), decoded) << name;
    }
}

TEST_F(RealDvTest, AviCopyChangesOnlySubcodeAndVauxOfTheFrames) {
    const std::string input = Source("src.avi");
    SetOptions(Both);
    ConfirmOutput("out.avi");
    w.ClickStart();
    const Bytes in = testdv::ReadFile(input);
    const Bytes out = Read("out.avi");
    ASSERT_EQ(out.size(), in.size());
    // Where the frames lie: each place the frame test accepts, found independently of the run.
    std::vector<std::size_t> starts;
    // Advances one byte until a frame is accepted, then a whole frame, so a match inside a frame
    // already found is not counted again.
    for (std::size_t o = 0; o + testdv::Frame <= in.size();) {
        std::copy(in.begin() + o, in.begin() + o + testdv::Frame, FrameBuffer.begin());
        if (IsFrameAt(0)) {
            starts.push_back(o);
            o += testdv::Frame;
        } else {
            ++o;
        }
    }
    EXPECT_EQ(starts.size(), static_cast<std::size_t>(EncodedFrames));
    EXPECT_NE(in, out);
    EXPECT_TRUE(testdv::DiffersOnlyInPatchAreas(in, out, starts));
}

TEST_F(RealDvTest, RestoreSalvagesExactlyTheIntactFrames) {
    const Bytes dv = testdv::ReadFile(folder->file("src.dv"));
    auto frame = [&](int i) { return Slice(dv, i * testdv::Frame, testdv::Frame); };
    // Whole frames 0, 1, 2, 4 and 5 remain; frame 3 is cut to 70000 bytes mid-stream and frame 6
    // to 100000 bytes at the end, so five frames are expected.
    const Bytes damaged = Concat({Garbage(5555), frame(0), frame(1), Garbage(200000), frame(2),
                                  Slice(frame(3), 0, 70000), frame(4), frame(5), Garbage(17),
                                  Slice(frame(6), 0, 100000)});
    Input("damaged.dv", damaged);
    w.restore = true;
    ConfirmOutput("restored.dv");
    w.ClickStart();
    EXPECT_EQ(w.label(), Done(5));
    EXPECT_EQ(Read("restored.dv"), Concat({frame(0), frame(1), frame(2), frame(4), frame(5)}));
    // Non-empty output shows ffmpeg can still decode the restored file.
    EXPECT_NE(FrameMd5(dir.file("restored.dv")), "");
}

TEST_F(RealDvTest, NtscDvHasNoPalFrame) {
    // With no frame accepted, the run counts zero and the copy must equal the input byte for byte.
    ASSERT_TRUE(testdv::EncodeDv(dir.file("ntsc.avi"), 4, testdv::DvSystem::Ntsc525));
    const Bytes ntsc = Read("ntsc.avi");
    Input("ntsc.avi", ntsc);
    ConfirmOutput("copy.avi");
    w.ClickStart();
    EXPECT_EQ(w.label(), Done(0));
    EXPECT_EQ(Read("copy.avi"), ntsc);
}

} // namespace
