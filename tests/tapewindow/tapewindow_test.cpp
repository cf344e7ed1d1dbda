#include "engine/framepatch.h"
#include "engine/thumbnail.h"
#include "run/systemfileservices.h"
#include "tapewindow/examinejob.h"
#include "tapewindow/filelist.h"
#include "tapewindow/framepeek.h"
#include "tapewindow/reportjob.h"
#include "tapewindow/splitjob.h"
#include "tapewindow/texts.h"
#include "tapewindow/timelineview.h"
#include "tests/support/dvbuilder.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

using namespace tapewindow;

namespace {

// The file written, then examined as the window examines a row.
FileRow ExaminedRow(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    testdv::WriteFile(path, bytes);
    FileRow row;
    row.path = path;
    SystemFileServices files;
    ExamineRow(row, files, TapeContext{});
    return row;
}

TEST(TapeWindowTexts, RussianForARussianSystemEnglishElsewhere) {
    for (const char* locale : {"ru_RU", "ru-RU", "ru", "RU_ru.UTF-8"}) {
        EXPECT_EQ(LanguageOfLocale(locale), Language::Russian) << locale;
    }
    for (const char* locale : {"en_GB", "C", "", "run", "uk_UA", "de-DE"}) {
        EXPECT_EQ(LanguageOfLocale(locale), Language::English) << locale;
    }
    for (Language language : {Language::Russian, Language::English}) {
        EXPECT_EQ(std::string(TextOf(Text::Title, language)).rfind("Reeltune", 0), 0u);
        for (int t = 0; t < static_cast<int>(Text::Count); ++t) {
            EXPECT_STRNE(TextOf(static_cast<Text>(t), language), "") << t;
        }
    }
    EXPECT_STREQ(TextOf(Text::Split, Language::Russian), "Разрезать на дубли…");
    EXPECT_STREQ(TextOf(Text::Split, Language::English), "Split into takes…");
}

TEST(TapeWindowFileList, FoldersBringTheirFilesOnceAndRemovingLeavesTheDisk) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("tapes/day 2"));
    for (const char* name : {"tapes/b.avi", "tapes/a.DV", "tapes/day 2/c.mov", "loose.bin"}) {
        std::ofstream(dir.file(name)) << "x";
    }
    FileList list;
    const auto added = list.Add({dir.file("tapes"), dir.file("loose.bin"), dir.file("tapes/a.DV")});
    ASSERT_EQ(added.size(), 4u);
    EXPECT_EQ(CellText(list[0], Column::Name, Language::English), "a.DV");
    EXPECT_EQ(list[0].kind, FileKind::Raw);
    EXPECT_EQ(list[1].kind, FileKind::Avi);
    EXPECT_EQ(CellText(list[2], Column::Name, Language::English), "c.mov");
    EXPECT_EQ(list[3].kind, FileKind::Searched);
    EXPECT_TRUE(list.Add({dir.file("tapes/b.avi")}).empty());

    list.Remove({1, 3, 1});
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_EQ(CellText(list[1], Column::Name, Language::English), "c.mov");
    EXPECT_TRUE(std::filesystem::exists(dir.file("tapes/b.avi")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("loose.bin")));
    EXPECT_EQ(list.NextWaiting(), 0);
}

// A folder of thousands of captures comes in at once, each once, in name order; a row taken
// off can be added again, one examined and posted back too.
TEST(TapeWindowFileList, AFolderOfThousandsOfFiles) {
    TempDir dir;
    constexpr int Files = 2000;
    std::filesystem::create_directories(dir.file("archive"));
    for (int i = 0; i < Files; ++i) {
        std::ofstream(dir.file(("archive/" + std::to_string(10000 + i) + ".dv").c_str()));
    }
    FileList list;
    ASSERT_EQ(list.Add({dir.file("archive")}).size(), std::size_t{Files});
    EXPECT_TRUE(list.Add({dir.file("archive")}).empty());
    EXPECT_EQ(CellText(list[Files - 1], Column::Name, Language::English), "11999.dv");
    FileRow posted; // as a worker posts an examined row back: its path and id only
    posted.id = list[0].id;
    posted.path = list[0].path;
    list[0] = posted;
    list.Remove({0, 1});
    EXPECT_EQ(list.Add({dir.file("archive")}).size(), 2u);
    EXPECT_EQ(list.Size(), std::size_t{Files});
}

// Examination goes on by itself past rows done, failed or stopped, to the first still waiting,
// which starts from nothing; with none left waiting nothing starts.
TEST(TapeWindowFileList, TheNextWaitingRowStarts) {
    FileList list;
    ASSERT_EQ(list.Add({"/t/done.dv", "/t/failed.dv", "/t/stopped.dv", "/t/waiting.dv"}).size(),
              4u);
    list[0].status = FileStatus::Done;
    list[1].status = FileStatus::Failed;
    list[2].status = FileStatus::Stopped;
    list[3].percent = 77; // left from before: the examination starts again at nothing
    EXPECT_EQ(list.StartNextWaiting(), 3);
    EXPECT_EQ(list[3].status, FileStatus::Examining);
    EXPECT_EQ(list[3].percent, 0);
    EXPECT_EQ(list[0].status, FileStatus::Done);
    EXPECT_EQ(list[1].status, FileStatus::Failed);
    EXPECT_EQ(list.StartNextWaiting(), -1); // the one examined is not started twice
    EXPECT_EQ(list[3].status, FileStatus::Examining);
}

TEST(TapeWindowFileList, RowsSayWhatTheExaminationFound) {
    FileRow row;
    row.path = "/tapes/tape 1.dv";
    EXPECT_EQ(CellText(row, Column::Status, Language::English), "waiting");
    EXPECT_EQ(CellText(row, Column::Frames, Language::English), "");
    row.status = FileStatus::Examining;
    row.percent = 42;
    EXPECT_EQ(CellText(row, Column::Status, Language::Russian), "проверка 42 %");
    row.status = FileStatus::Done;
    row.frames = 90125; // 1 h 0 min 5 s
    row.damagedFrames = 901;
    row.takes.resize(3);
    row.timecodeBreaks = 2;
    row.recordedFirst = "2003-05-04 12:34:56";
    row.recordedLast = "2003-05-05 09:00:00";
    const std::vector<std::pair<Column, std::string>> cells = {
        {Column::Frames, "90125"},
        {Column::Duration, "1:00:05"},
        {Column::Damaged, "901 (1.0 %)"},
        {Column::Takes, "3"},
        {Column::TimecodeBreaks, "2"},
        {Column::Recorded, "2003-05-04 12:34:56 – 2003-05-05 09:00:00"},
        {Column::Status, "done"},
    };
    for (const auto& [column, text] : cells) {
        EXPECT_EQ(CellText(row, column, Language::English), text) << static_cast<int>(column);
    }
    row.status = FileStatus::Failed;
    row.reason = FailReason::System525;
    EXPECT_EQ(CellText(row, Column::Status, Language::English), "failed: 525/60 is not handled");
    row.reason = FailReason::Unreadable;
    row.systemReason = "Input/output error";
    EXPECT_EQ(CellText(row, Column::Status, Language::English),
              "failed: unreadable (Input/output error)");
}

// A three-hour tape with one damaged frame and one take start far apart.
TEST(TapeWindowTimeline, EveryFrameReachesTheScreenAtAnyZoom) {
    constexpr std::int64_t Frames = 270000;
    FrameTimeline timeline;
    for (std::int64_t f = 0; f < Frames; ++f) {
        FrameMark mark;
        if (f == 123457) {
            mark.videoOdd = VideoBlocksPerHead; // the odd head lost the whole frame
        }
        timeline.Add(mark);
    }
    timeline.Flag(200001, MarkTakeStart);
    TimelineView view;
    view.Reset(Frames, 1000);
    EXPECT_EQ(view.FrameAt(0), 0);
    EXPECT_EQ(view.FrameAt(999), Frames - 270);
    EXPECT_EQ(view.FrameAt(1000), -1);
    // Zoomed out, the one frame still colours its pixel column, in its head's row only.
    const TimelineColumn damaged = view.ColumnAt(timeline, 457);
    EXPECT_EQ(damaged.rows[RowVideoOdd], Severity::Lost);
    EXPECT_EQ(damaged.rows[RowVideoEven], Severity::Clean);
    EXPECT_EQ(view.ColumnAt(timeline, 456).rows[RowVideoOdd], Severity::Clean);
    EXPECT_EQ(view.ColumnAt(timeline, 740).flags, MarkTakeStart);

    // Zooming keeps the frame under the pointer there; at the deepest a frame is many pixels.
    view.Zoom(10, 457);
    EXPECT_NEAR(static_cast<double>(view.FrameAt(457)), 123390.0, 27.0);
    view.Zoom(1e9, 457);
    EXPECT_EQ(view.FrameAt(457), view.FrameAt(458));
    view.CentreOn(123457);
    EXPECT_EQ(view.ColumnAt(timeline, 500).rows[RowVideoOdd], Severity::Lost);
    view.Scroll(1 << 30);
    EXPECT_EQ(view.FrameAt(999), Frames - 1);
}

// A frame is found again where it lies, past the bytes a capture holds between frames.
TEST(TapeWindowFrames, OffsetsFollowTheFramesWhereverTheyLie) {
    FrameOffsets offsets;
    const std::int64_t f = testdv::Frame;
    for (std::int64_t offset : {std::int64_t{0}, f, 2 * f + 512, 3 * f + 512, 5 * f}) {
        offsets.Add(offset);
    }
    const std::vector<std::int64_t> expected = {0, f, 2 * f + 512, 3 * f + 512, 5 * f, -1};
    for (std::int64_t frame = 0; frame < 6; ++frame) {
        EXPECT_EQ(offsets.OffsetOf(frame), expected[static_cast<std::size_t>(frame)]) << frame;
    }
    EXPECT_EQ(offsets.OffsetOf(-1), -1);
}

// A take's picture is its own first frame, where split found it: a zero frame of the capture
// before it, which the frame numbers pass over, does not shift it onto the frame before.
TEST(TapeWindowTakes, EachPictureIsItsTakesFirstFrame) {
    TempDir dir;
    const std::string path = dir.file("tape.dv");
    std::vector<std::uint8_t> tape(11 * testdv::Frame, 0);
    for (int i = 0; i < 11; ++i) {
        if (i != 5) { // 0-4 a 4:3 take, 5 a lost frame, 6-10 a 16:9 take of another picture
            testdv::WriteFrame(tape.data() + i * testdv::Frame, i < 5 ? 0x11 : 0x5A,
                               i < 5 ? 0xC8 : 0xCA);
        }
    }
    const FileRow row = ExaminedRow(path, tape);
    ASSERT_EQ(row.status, FileStatus::Done);
    ASSERT_EQ(row.takes.size(), 2u);
    const std::int64_t firstFrames[] = {0, 6}; // in the file, counted with the lost one
    for (std::size_t t = 0; t < 2; ++t) {
        dv::Thumbnail expected;
        dv::MakeThumbnail(tape.data() + firstFrames[t] * testdv::Frame, expected);
        EXPECT_TRUE(row.takes[t].hasThumbnail) << t;
        EXPECT_EQ(row.takes[t].thumbnail.rgb, expected.rgb) << t;
    }
    EXPECT_EQ(row.takes[1].firstFrame, 5);
    dv::Thumbnail lost;
    dv::MakeThumbnail(tape.data() + 5 * testdv::Frame, lost);
    EXPECT_NE(row.takes[1].thumbnail.rgb, lost.rgb);
}

// A zero frame written for a lost one takes a column of its own on the timeline: the flags of
// the 16:9 take after one and of the timecode's take after another stay on their own frames'
// columns, and the tip numbers each column as info and split number its frame.
TEST(TapeWindowTimeline, FlagsStayOnTheirFramesPastLostOnes) {
    TempDir dir;
    const std::string path = dir.file("tape.dv");
    constexpr int Frames = 14;
    std::vector<std::uint8_t> tape(Frames * testdv::Frame, 0);
    for (int i = 0; i < Frames; ++i) {
        if (i == 4 || i == 9) {
            continue; // lost
        }
        std::uint8_t* frame = tape.data() + i * testdv::Frame;
        testdv::WriteFrame(frame, 0x11, i < 4 ? 0xC8 : 0xCA); // 4:3, then 16:9
        // Counting on past the lost frames, then from a new value.
        const std::string tc = (i < 10 ? "10:00:00:0" : "05:00:00:0") + std::to_string(i % 10);
        dv::PatchFrameBytes(frame, tc, {true});
    }
    const FileRow row = ExaminedRow(path, tape);
    ASSERT_EQ(row.status, FileStatus::Done);
    ASSERT_EQ(row.timeline.Frames(), Frames);
    TimelineView view;
    view.Reset(Frames, Frames);              // a pixel column for each frame
    std::map<int, std::vector<int>> flagged; // by flag, its columns
    for (int x = 0; x < Frames; ++x) {
        for (FrameMarkFlag flag :
             {MarkTakeStart, MarkTimecodeBreak, MarkRecordingJump, MarkAspectChange}) {
            if ((view.ColumnAt(row.timeline, x).flags & flag) != 0) {
                flagged[flag].push_back(x);
            }
        }
    }
    EXPECT_EQ(flagged, (std::map<int, std::vector<int>>{{MarkTakeStart, {0, 5, 10}},
                                                        {MarkTimecodeBreak, {10}},
                                                        {MarkAspectChange, {5}}}));
    ASSERT_EQ(row.takes.size(), 3u);
    const int takeColumns[] = {0, 5, 10};
    for (std::size_t t = 0; t < 3; ++t) {
        EXPECT_EQ(FrameTipLine(row.timeline, takeColumns[t], Language::English),
                  "Frame " + std::to_string(row.takes[t].firstFrame));
    }
    EXPECT_EQ(row.takes[2].firstFrame, 8);
    EXPECT_EQ(FrameTipLine(row.timeline, 9, Language::English), "Frame 8 (fails the frame test)");
    EXPECT_EQ(FrameTipLine(row.timeline, 13, Language::English), "Frame 11");
}

// Each job's failure is typed from the outcome and told from the table, naming the file.
TEST(TapeWindowJobs, FailuresAreTypedAndToldWithTheFileAndTheSystemsReason) {
    TempDir dir;
    std::vector<std::uint8_t> tape;
    for (int i = 0; i < 3; ++i) {
        const auto frame = testdv::MakeFrame();
        tape.insert(tape.end(), frame.begin(), frame.end());
    }
    testdv::WriteFile(dir.file("tape.dv"), tape);
    SystemFileServices files;
    const TapeContext context;
    SplitRequest split{dir.file("tape.dv"), {}};
    split.settings.outputDir = dir.path();
    split.settings.dryRun = true;
    const SplitJobResult plan = RunSplitJob(split, files, context);
    ASSERT_TRUE(plan.job.Done());
    ASSERT_EQ(plan.parts.size(), 1u);
    EXPECT_EQ(FailureText(plan.job, Language::English), "");

    std::ofstream(plan.parts[0].output) << "kept";
    split.settings.dryRun = false;
    const SplitJobResult taken = RunSplitJob(split, files, context);
    EXPECT_EQ(taken.job.failure, JobFailure::Refused);
    EXPECT_TRUE(taken.parts.empty());
    EXPECT_EQ(
        FailureText(taken.job, Language::English).rfind("Refused: " + plan.parts[0].output, 0), 0u);

    const JobResult unwritable = RunReportJob(
        {dir.file("tape.dv"), dir.file("no folder/page.html"), ReportFormat::Html}, files, context);
    EXPECT_EQ(unwritable.failure, JobFailure::CannotWrite);
    EXPECT_EQ(FailureText(unwritable, Language::English),
              "Cannot write: " + dir.file("no folder/page.html") + " (No such file or directory)");

    std::filesystem::remove(dir.file("tape.dv"));
    const SplitJobResult removed = RunSplitJob(split, files, context);
    EXPECT_EQ(removed.job.failure, JobFailure::Removed);
    EXPECT_EQ(FailureText(removed.job, Language::Russian),
              "файла больше нет на диске: " + dir.file("tape.dv") + " (No such file or directory)");
    EXPECT_EQ(RunReportJob({dir.file("tape.dv"), dir.file("page.html"), ReportFormat::Html}, files,
                           context)
                  .failure,
              JobFailure::Removed);
}

} // namespace
