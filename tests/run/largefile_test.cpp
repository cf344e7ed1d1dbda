#include "tests/run/runfixture.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

using LargeFileTest = RunTest;

// Frames past the 4 GiB mark of a sparse file, found and rewritten in place: every offset on
// the way has to be 64-bit.
TEST_F(LargeFileTest, FramesBeyondFourGiBInPlace) {
    const std::int64_t first = (std::int64_t{4} << 30) + 4321;
    const Bytes frames = Frames(2);
    const Bytes tail = Garbage(1000);
    const std::string input = dir.file("huge.avi");
    {
        const int fd = ::open(input.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, frames.data(), 144000, first), 144000);
        ASSERT_EQ(::pwrite(fd, frames.data() + 144000, 144000, first + 200000), 144000);
        ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), first + 344000),
                  static_cast<ssize_t>(tail.size()));
        ::close(fd);
    }
    w.fileName = input;
    w.inplace = true;
    SetOptions(Both);
    w.ClickStart();
    EXPECT_EQ(w.label(), Done(2));
    EXPECT_TRUE(w.errors.empty());

    Bytes back(10 + 344000 + tail.size());
    const int fd = ::open(input.c_str(), O_RDONLY);
    ASSERT_EQ(::pread(fd, back.data(), back.size(), first - 10), static_cast<ssize_t>(back.size()));
    ::close(fd);
    const Bytes original = Concat({Bytes(10, 0), Slice(frames, 0, 144000), Bytes(56000, 0),
                                   Slice(frames, 144000, 144000), tail});
    EXPECT_EQ(back, Patched(original, {10, 200010}, TenHours, Both));
    EXPECT_EQ(w.positions.back(), 100);
}

} // namespace
