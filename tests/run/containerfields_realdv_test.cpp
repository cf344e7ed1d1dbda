// The container's own copies of aspect and timecode in files made by ffmpeg, read back and set
// after the window's copy, then checked with ffprobe and MediaInfo.

#include "engine/containerfields.h"
#include "run/filebytes.h"
#include "run/systemfileservices.h"
#include "tests/run/runfixture.h"
#include "tests/support/ffmpeg.h"

#include <map>

namespace {

using testdv::Capture;
using testdv::Quoted;

// Every source is encoded with this many frames, so each window copy of one must end with Done for
// the same count.
constexpr int EncodedFrames = 6;

// Captured tool output ends with a newline; stripping trailing '\n' and '\r' lets it compare equal
// to bare text, and empty output stays empty.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

// Each field the report holds, by name, as "aspect" or timecode text.
std::map<std::string, std::string> Said(const ContainerReport& report) {
    // Keyed by field name, so two fields of the same kind keep only the last one's text; an aspect
    // that is neither wide nor normal shows as "?".
    std::map<std::string, std::string> said;
    for (const ContainerField& f : report.fields) {
        const bool timecode =
            f.kind == FieldKind::AviTimecodeText || f.kind == FieldKind::MovTimecodeSample;
        said[std::string(FieldName(f.kind))] = timecode                              ? f.timecode
                                               : f.aspect == AspectChoice::Wide16x9  ? "16:9"
                                               : f.aspect == AspectChoice::Normal4x3 ? "4:3"
                                                                                     : "?";
    }
    return said;
}

class ContainerFieldsRealTest : public RunTest {
protected:
    // The AVI and MOV sources get 4:3 and 09:00:00:00 from ffmpeg, while the raw DV gets no such
    // options; all three are made once and shared by every case through the static folder.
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

    static std::string Probe(const std::string& path, const std::string& entries,
                             const std::string& more = "") {
        // `more` goes in before the output format, so options such as -read_intervals or
        // -show_frames reach ffprobe, and nw=1:nk=1 prints bare values, one per line.
        return Trimmed(Capture("ffprobe -v error -select_streams v:0 " + more +
                               " -of default=nw=1:nk=1 -show_entries " + Quoted(entries) + " " +
                               Quoted(path)));
    }
    static std::string MediaInfo(const std::string& path, const std::string& field) {
        return Trimmed(Capture("mediainfo --Inform=" + Quoted(field) + " " + Quoted(path)));
    }
    // The timecode ffprobe reports for the file: AVI's in the format, MOV's on its streams.
    static std::string ProbedTimecode(const std::string& path) {
        // Both format and stream tags are asked for and head keeps the first line, so one call
        // serves AVI and MOV; a file with neither gives an empty string.
        return Trimmed(Capture("ffprobe -v error -of default=nw=1:nk=1 -show_entries "
                               "format_tags=timecode:stream_tags=timecode " +
                               Quoted(path) + " | head -n 1"));
    }
    // The window's copy with 16:9 and 10:00:00:00 of `name`; returns the output's path.
    std::string WindowCopy(const std::string& name) {
        // The input and the confirmed output lie in the case's own folder, not in the shared one,
        // so the sources are never changed.
        Input(name, testdv::ReadFile(folder->file(name)));
        SetOptions(Both);
        ConfirmOutput("window_" + name);
        w.ClickStart();
        EXPECT_EQ(w.label(), Done(EncodedFrames)) << name;
        return dir.file("window_" + name);
    }

    static inline TempDir* folder = nullptr;
};

TEST_F(ContainerFieldsRealTest, ReadsWhatFfprobeAndMediaInfoRead) {
    const std::map<std::string, std::map<std::string, std::string>> expected = {
        {"src.avi", {{"AVI vprp frame aspect", "4:3"}, {"AVI ISMP timecode", "09:00:00:00"}}},
        {"src.mov",
         {{"MOV pasp pixel aspect", "4:3"},
          {"MOV tapt clef size", "4:3"},
          {"MOV tapt prof size", "4:3"}, // tkhd holds the coded 720 x 576 here: no aspect
          {"MOV tmcd first sample", "09:00:00:00"}}},
    };
    for (const auto& [name, fields] : expected) {
        const std::string path = folder->file(name);
        Bytes bytes = testdv::ReadFile(path);
        MemoryBytes source(bytes);
        const ContainerReport report = ReadContainerFields(source);
        // On failure the reader's problem text is printed beside the name.
        EXPECT_EQ(report.status, ContainerStatus::Ok) << name << report.problem;
        EXPECT_EQ(Said(report), fields) << name;
        EXPECT_EQ(Probe(path, "stream=display_aspect_ratio"), "4:3") << name;
        EXPECT_EQ(MediaInfo(path, "Video;%DisplayAspectRatio/String%"), "4:3") << name;
        EXPECT_EQ(ProbedTimecode(path), "09:00:00:00") << name;
    }
    // A raw DV stream has no container around it, so the reader finds nothing to report.
    Bytes raw = testdv::ReadFile(folder->file("src.dv"));
    MemoryBytes source(raw);
    EXPECT_EQ(ReadContainerFields(source).status, ContainerStatus::NoFields);
}

TEST_F(ContainerFieldsRealTest, FollowingTheFixEveryReaderSaysWideAndTenHours) {
    for (const std::string name : {"src.avi", "src.mov"}) {
        const std::string windowOutput = WindowCopy(name);
        const Bytes windowBytes = testdv::ReadFile(windowOutput);
        // The window's output alone: the container still says what it said.
        EXPECT_EQ(Probe(windowOutput, "stream=display_aspect_ratio"), "4:3") << name;
        EXPECT_EQ(ProbedTimecode(windowOutput), "09:00:00:00") << name;

        // Set in place, through the run's own file services.
        const std::string fixed = dir.file("fixed_" + name);
        // The fields are set on a copy, so the window's output stays as it was for the byte
        // comparison below.
        testdv::WriteFile(fixed, windowBytes);
        SystemFileServices files;
        const FileHandle file = files.OpenReadWriteExclusive(fixed);
        ASSERT_NE(file, InvalidFile);
        FileBytes bytes(files, file);
        // The same FileBytes is passed as both arguments, so the fields are read from and written
        // to the one open file.
        const ContainerChanges changes =
            ApplyContainerFields(bytes, bytes, {AspectChoice::Wide16x9, "10:00:00:00", {}});
        // The file must be closed before ffprobe and MediaInfo read it.
        ASSERT_TRUE(files.Close(file));
        EXPECT_FALSE(changes.writeFailed) << name;
        EXPECT_TRUE(changes.leftAlone.empty()) << name;
        // One written entry for each field read before: every field the file held was changed.
        EXPECT_EQ(changes.written.size(), changes.before.fields.size()) << name;

        EXPECT_EQ(Probe(fixed, "stream=display_aspect_ratio"), "16:9") << name;
        // 64:45 is 16:9 spread over 720 x 576 pixels: (16 × 576) / (9 × 720) = 9216 / 6480 = 64 /
        // 45.
        EXPECT_EQ(Probe(fixed, "stream=sample_aspect_ratio"), "64:45") << name;
        // The aspect of the first decoded frame, limited to one frame by -read_intervals, must
        // agree with the stream's.
        EXPECT_EQ(Probe(fixed, "frame=sample_aspect_ratio", "-read_intervals %+#1 -show_frames"),
                  "64:45")
            << name;
        EXPECT_EQ(ProbedTimecode(fixed), "10:00:00:00") << name;
        EXPECT_EQ(MediaInfo(fixed, "Video;%DisplayAspectRatio/String%"), "16:9") << name;
        // An empty answer means MediaInfo reports no second aspect beside 16:9.
        EXPECT_EQ(MediaInfo(fixed, "Video;%DisplayAspectRatio_Original/String%"), "") << name;

        // The same length, and apart from the window's output only inside the fields written.
        const Bytes fixedBytes = testdv::ReadFile(fixed);
        // The fields are rewritten in place, so the file neither grows nor shrinks.
        ASSERT_EQ(fixedBytes.size(), windowBytes.size()) << name;
        ContainerReport written;
        written.fields = changes.written;
        std::size_t differing = 0;
        for (std::size_t i = 0; i < fixedBytes.size(); ++i) {
            if (fixedBytes[i] != windowBytes[i]) {
                ++differing;
                // A report holding only the written fields lets WithinContainerField check that
                // each changed byte lies inside one of them.
                EXPECT_TRUE(WithinContainerField(written, static_cast<std::int64_t>(i))) << i;
            }
        }
        // Without at least one change the checks above would pass on an untouched file.
        EXPECT_GT(differing, 0u) << name;
        // Reading the fixed file finds the same fields, at the same places, saying 16:9 and 10 h.
        MemoryBytes again(const_cast<Bytes&>(fixedBytes));
        const ContainerReport after = ReadContainerFields(again);
        ASSERT_EQ(after.fields.size(), changes.before.fields.size()) << name;
        for (std::size_t k = 0; k < after.fields.size(); ++k) {
            // The same offsets show that no field was moved by being rewritten.
            EXPECT_EQ(after.fields[k].offset, changes.before.fields[k].offset);
        }
        for (const auto& [field, said] : Said(after)) {
            EXPECT_TRUE(said == "16:9" || said == "10:00:00:00") << name << " " << field;
        }
    }
}

TEST_F(ContainerFieldsRealTest, RawDvTimecodeInSsyb0IsReadByFfprobe) {
    const std::string source = folder->file("src.dv");
    for (const bool inSsyb0 : {false, true}) {
        Input("in.dv", testdv::ReadFile(source));
        SetOptions(Both);
        w.ffmpegTimecode = inSsyb0;
        const std::string output = inSsyb0 ? "ssyb0.dv" : "plain.dv";
        ConfirmOutput(output);
        w.ClickStart();
        ASSERT_EQ(w.label(), Done(EncodedFrames));
        const std::string timecode = ProbedTimecode(dir.file(output));
        if (inSsyb0) {
            EXPECT_EQ(timecode, "10:00:00:00");
        } else {
            EXPECT_EQ(timecode, ""); // ffmpeg finds no timecode where it looks
        }
        // MediaInfo finds the timecode in both outputs, so only ffprobe's answer depends on the
        // SSYB0 option.
        EXPECT_EQ(MediaInfo(dir.file(output), "Video;%TimeCode_FirstFrame%"), "10:00:00:00");
    }
}

} // namespace
