// The merge driven directly: a pass whose reading fails in the middle.

#include "run/systemfileservices.h"
#include "tape/merge/mergerun.h"
#include "tests/support/dvbuilder.h"
#include "tests/support/ffmpeg.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

constexpr int TapeFrames = 12;

// The system's files, except that the reads of one file fail from the n-th on.
class FailingReads : public SystemFileServices {
public:
    // Remembers the handle of the named file when it is opened. From the nth read of that handle
    // on, every read returns -1; reads of other files pass through unchanged.
    FailingReads(std::string name, int nth) : name_(std::move(name)), nth_(nth) {}

    FileHandle OpenReadShared(const std::string& name) override {
        const FileHandle file = SystemFileServices::OpenReadShared(name);
        if (name == name_) {
            failing_ = file;
        }
        return file;
    }
    std::int64_t Read(FileHandle file, void* buffer, std::int64_t count) override {
        // The counter covers only the failing file's reads. With nth 5, reads 1–4 succeed and
        // every later one fails.
        if (file == failing_ && ++reads_ >= nth_) {
            return -1;
        }
        return SystemFileServices::Read(file, buffer, count);
    }

private:
    std::string name_;
    int nth_;
    FileHandle failing_ = InvalidFile;
    // An atomic counter shared by every read of the failing file.
    std::atomic<int> reads_ = 0;
};

// a.dv and b.dv are identical 12-frame passes. Pass a stops reading part way, yet the merge
// completes and the output equals the tape byte for byte, with the missing frames taken from b.
TEST(MergeRunTest, APassUnreadableInTheMiddleEndsThereAndTheOthersGoOn) {
    TempDir dir;
    ASSERT_TRUE(testdv::EncodeDv(dir.file("a.dv"), TapeFrames, testdv::DvSystem::Pal625,
                                 "-timecode 10:00:00:00"));
    const std::vector<std::uint8_t> tape = testdv::ReadFile(dir.file("a.dv"));
    testdv::WriteFile(dir.file("b.dv"), tape);
    MergeRequest request;
    request.passes = {dir.file("a.dv"), dir.file("b.dv")};
    request.output = dir.file("out.dv");
    FailingReads files(dir.file("a.dv"), 5);

    const MergeResult r = RunMerge(request, files, TapeContext{}, nullptr);
    EXPECT_EQ(r.result, MergeResult::Result::Completed) << r.message;
    ASSERT_EQ(r.summary.passes.size(), 2u);
    EXPECT_TRUE(r.summary.passes[0].readFailed);
    EXPECT_EQ(r.summary.passes[0].frames, 8); // four reads of two frames each
    // The message must name the file and the number of frames read before the failure.
    EXPECT_NE(r.summary.passes[0].message.find("cannot read " + dir.file("a.dv") + " after 8"),
              std::string::npos)
        << r.summary.passes[0].message;
    EXPECT_FALSE(r.summary.passes[1].readFailed);
    EXPECT_EQ(r.summary.frames, TapeFrames);
    EXPECT_EQ(testdv::ReadFile(dir.file("out.dv")), tape);
}

} // namespace
