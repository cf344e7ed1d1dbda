// fix --follow-container and --ffmpeg-timecode, info's container fields and verify's view of
// them, run as the program itself on DV that ffmpeg made, and read back with ffprobe and
// MediaInfo.

#include "tests/support/dvbuilder.h"
#include "tests/support/ffmpeg.h"
#include "tests/support/schemacheck.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace {

using nlohmann::json;
using testdv::Capture;
using testdv::Quoted;
using Bytes = std::vector<std::uint8_t>;

// The number of frames encoded into each source clip.
constexpr int EncodedFrames = 6;

// Strips only trailing line ends, so that tool output compares with a bare value: "16:9\n" becomes
// "16:9".
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

// code is -1 when the shell did not exit normally.
struct CliResult {
    int code = -1;
    std::string out;
    std::string err;
};

// The sources are encoded once per suite into a shared folder, the AVI and MOV at 4:3 with
// timecode 09:00:00:00 and the raw DV with defaults; each test writes into its own dir.
class CliContainerTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new TempDir;
        for (const char* name : {"src.avi", "src.mov"}) {
            ASSERT_TRUE(testdv::EncodeDv(folder->file(name), EncodedFrames,
                                         testdv::DvSystem::Pal625,
                                         "-aspect 4:3 -timecode 09:00:00:00"));
        }
        ASSERT_TRUE(testdv::EncodeDv(folder->file("src.dv"), EncodedFrames));
    }
    static void TearDownTestSuite() { delete folder; }

    // args is shell text that goes through std::system, so the caller must quote paths. Each call
    // overwrites cli.out and cli.err in dir.
    CliResult Cli(const std::string& args) {
        const std::string out = dir.file("cli.out");
        const std::string err = dir.file("cli.err");
        const int status = std::system((Quoted(REELTUNE_CLI) + " " + args + " >" + Quoted(out) +
                                        " 2>" + Quoted(err) + " </dev/null")
                                           .c_str());
        CliResult r;
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        const Bytes o = testdv::ReadFile(out);
        const Bytes e = testdv::ReadFile(err);
        r.out.assign(o.begin(), o.end());
        r.err.assign(e.begin(), e.end());
        return r;
    }
    // Prints bare values with no keys for the first video stream. more adds options such as frame
    // reading.
    static std::string Probe(const std::string& path, const std::string& entries,
                             const std::string& more = "") {
        return Trimmed(Capture("ffprobe -v error -select_streams v:0 " + more +
                               " -of default=nw=1:nk=1 -show_entries " + Quoted(entries) + " " +
                               Quoted(path) + " 2>/dev/null"));
    }
    // Asks for both the format tag and the stream tag, and head keeps whichever is printed first.
    static std::string ProbedTimecode(const std::string& path) {
        return Trimmed(Capture("ffprobe -v error -of default=nw=1:nk=1 -show_entries "
                               "format_tags=timecode:stream_tags=timecode " +
                               Quoted(path) + " 2>/dev/null | head -n 1"));
    }
    static std::string MediaInfo(const std::string& path, const std::string& field) {
        return Trimmed(Capture("mediainfo --Inform=" + Quoted(field) + " " + Quoted(path)));
    }
    std::string Src(const std::string& name) { return Quoted(folder->file(name)); }

    static inline TempDir* folder = nullptr;
    TempDir dir;
};

TEST_F(CliContainerTest, FollowContainerBringsEveryReaderInStep) {
    for (const std::string ext : {"avi", "mov"}) {
        SCOPED_TRACE(ext);
        const std::string plain = dir.file("plain." + ext);
        const std::string fixed = dir.file("fixed." + ext);
        const std::string fix = "fix --timecode 10:00:00:00 --aspect 16:9 ";
        // plain is the same fix without --follow-container, kept for comparison.
        ASSERT_EQ(Cli(fix + "-o " + Quoted(plain) + " " + Src("src." + ext)).code, 0);
        const CliResult run =
            Cli(fix + "--follow-container --json -o " + Quoted(fixed) + " " + Src("src." + ext));
        ASSERT_EQ(run.code, 0) << run.err;
        const json container = json::parse(run.out)["files"][0]["container"];
        // The number of container fields reported as set: 2 in the AVI, 4 in the MOV.
        EXPECT_EQ(container["set"].size(), ext == "avi" ? 2u : 4u) << container;

        EXPECT_EQ(Probe(fixed, "stream=display_aspect_ratio"), "16:9");
        // 64:45 is the sample aspect for 16:9 PAL: 720 × 64 / 45 = 1024, and 1024:576 = 16:9. %+#1
        // reads only the first frame.
        EXPECT_EQ(Probe(fixed, "frame=sample_aspect_ratio", "-read_intervals %+#1 -show_frames"),
                  "64:45");
        EXPECT_EQ(ProbedTimecode(fixed), "10:00:00:00");
        EXPECT_EQ(MediaInfo(fixed, "Video;%DisplayAspectRatio/String%"), "16:9");
        // An empty original aspect means no second, differing display aspect is left.
        EXPECT_EQ(MediaInfo(fixed, "Video;%DisplayAspectRatio_Original/String%"), "");

        // The window's result but for the fields reported, at the same length.
        const Bytes a = testdv::ReadFile(plain);
        const Bytes b = testdv::ReadFile(fixed);
        // Equal lengths are needed because the fields are rewritten in place, so bytes can be
        // compared position by position.
        ASSERT_EQ(a.size(), b.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i] == b[i]) {
                continue;
            }
            ++differing;
            bool reported = false;
            for (const json& f : container["set"]) {
                const auto at = f["offset"].get<std::size_t>();
                // Each differing byte must fall inside some reported [offset, offset + length).
                reported = reported || (i >= at && i < at + f["length"].get<std::size_t>());
            }
            EXPECT_TRUE(reported) << "byte " << i;
        }
        EXPECT_GT(differing, 0u);

        // In place, the same bytes.
        const std::string inPlace = dir.file("inplace." + ext);
        // The in-place run starts from a fresh copy of the source and must produce exactly b.
        testdv::WriteFile(inPlace, testdv::ReadFile(folder->file("src." + ext)));
        ASSERT_EQ(Cli(fix + "--follow-container --in-place " + Quoted(inPlace)).code, 0);
        EXPECT_TRUE(testdv::ReadFile(inPlace) == b);

        // verify accepts those fields and nothing more; info sees the window's result disagree.
        const CliResult proof = Cli("verify --json " + Src("src." + ext) + " " + Quoted(fixed));
        EXPECT_EQ(proof.code, 0) << proof.out;
        EXPECT_EQ(testdv::SchemaViolations(proof.out), "");
        EXPECT_GT(json::parse(proof.out)["files"][0]["container_bytes"].get<int>(), 0);
        // fixed's container fields agree with its frames; plain changed the frames only, so every
        // field disagrees.
        for (const auto& [path, agree] : {std::pair{fixed, true}, std::pair{plain, false}}) {
            const CliResult info = Cli("info --json " + Quoted(path));
            ASSERT_EQ(info.code, 0) << info.err;
            EXPECT_EQ(testdv::SchemaViolations(info.out), "");
            const json fields = json::parse(info.out)["files"][0]["container"]["fields"];
            ASSERT_FALSE(fields.empty());
            for (const json& f : fields) {
                EXPECT_EQ(f["agrees"].get<bool>(), agree) << path << " " << f;
            }
        }
    }
}

TEST_F(CliContainerTest, VerifyRefusesAChangeNextToAField) {
    const std::string fixed = dir.file("fixed.avi");
    ASSERT_EQ(
        Cli("fix --aspect 16:9 --follow-container -o " + Quoted(fixed) + " " + Src("src.avi")).code,
        0);
    Bytes bytes = testdv::ReadFile(fixed);
    const Bytes original = testdv::ReadFile(folder->file("src.avi"));
    std::size_t field = 0;
    // Walks to the first byte where the fixed file differs from the source, taken as the start of
    // the field.
    while (bytes[field] == original[field]) {
        ++field;
    }
    Bytes next = bytes;
    next[field + 4] ^= 1; // the byte after the 4 of vprp's frame aspect
    testdv::WriteFile(fixed, next);
    EXPECT_EQ(Cli("verify " + Src("src.avi") + " " + Quoted(fixed)).code, 1);
    // The field itself, set to what the frames (16:9) do not say: 16:10.
    const std::uint8_t sixteenByTen[4] = {10, 0, 16, 0};
    // The four bytes read as the little-endian 32-bit value 0x0010000A: 16 in the high half and 10
    // in the low.
    std::copy_n(sixteenByTen, 4, bytes.begin() + static_cast<std::ptrdiff_t>(field));
    testdv::WriteFile(fixed, bytes);
    const CliResult r = Cli("verify --json " + Src("src.avi") + " " + Quoted(fixed));
    EXPECT_EQ(r.code, 1);
    // verify must locate the difference in the container field, not in the frames.
    EXPECT_EQ(json::parse(r.out)["files"][0]["difference"]["where"], "container field") << r.out;
}

TEST_F(CliContainerTest, FfmpegTimecodeOnRawDvIsReadByFfprobe) {
    const std::string out = dir.file("out.dv");
    ASSERT_EQ(
        Cli("fix --timecode 10:00:00:00 --ffmpeg-timecode -o " + Quoted(out) + " " + Src("src.dv"))
            .code,
        0);
    EXPECT_EQ(ProbedTimecode(out), "10:00:00:00");
    EXPECT_EQ(MediaInfo(out, "Video;%TimeCode_FirstFrame%"), "10:00:00:00");
    EXPECT_EQ(Cli("verify " + Src("src.dv") + " " + Quoted(out)).code, 0);
    // Exit code 2 is the usage error the message describes.
    EXPECT_EQ(Cli("fix --ffmpeg-timecode -o " + Quoted(out) + " " + Src("src.dv")).code, 2)
        << "without --timecode there is no timecode to write";
}

TEST_F(CliContainerTest, ABrokenBoxTreeIsReportedAndLeftAlone) {
    // The movie's boxes cut short: the frames are still found, the container is not followed.
    Bytes mov = testdv::ReadFile(folder->file("src.mov"));
    // Dropping the last 100 bytes cuts the box tree short.
    mov.resize(mov.size() - 100);
    const std::string broken = dir.file("broken.mov");
    testdv::WriteFile(broken, mov);
    const std::string fix = "fix --timecode 10:00:00:00 --aspect 16:9 ";
    // Without --follow-container the broken file still fixes cleanly.
    ASSERT_EQ(Cli(fix + "-o " + Quoted(dir.file("plain.mov")) + " " + Quoted(broken)).code, 0);
    const CliResult run =
        Cli(fix + "--follow-container -o " + Quoted(dir.file("out.mov")) + " " + Quoted(broken));
    EXPECT_EQ(run.code, 1);
    // A copy whose container cannot be followed is no result: nothing is left of it.
    EXPECT_NE(run.err.find("nothing was written: the container is left alone: "), std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.mov")));
    // No .part file is left either.
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.mov.part")));
    const CliResult info = Cli("info --json " + Quoted(broken));
    EXPECT_EQ(json::parse(info.out)["files"][0]["container"]["status"], "malformed");
    // --restore with --follow-container is refused as a usage error, with exit code 2.
    EXPECT_EQ(Cli("fix --follow-container --restore " + Quoted(broken)).code, 2);
}

} // namespace
