/*
 * Checks, in place, that frames placed past the 4 GiB mark of a sparse file are found and patched,
 * and that the bytes around them stay as they were.
 */
#include "tests/run/runfixture.h"

#include <fstream>

namespace {

using LargeFileTest = RunTest;

// Frames past the 4 GiB mark of a sparse file, found and rewritten in place: every offset on
// the way has to be 64-bit.
TEST_F(LargeFileTest, FramesBeyondFourGiBInPlace) {
    // 4 GiB plus 4321, so no frame offset fits in 32 bits and the first frame starts off any round
    // boundary.
    const std::int64_t first = (std::int64_t{4} << 30) + 4321;
    const Bytes frames = Frames(2);
    const Bytes tail = Garbage(1000);
    const std::string input = dir.file("huge.avi");
    {
        std::ofstream out(PathOf(input), std::ios::binary | std::ios::trunc);
        const auto put = [&out](std::int64_t at, const std::uint8_t* bytes, std::size_t count) {
            out.seekp(at).write(reinterpret_cast<const char*>(bytes),
                                static_cast<std::streamsize>(count));
        };
        put(first, frames.data(), 144000);
        // The second frame starts 200000 bytes after the first, leaving 56000 zero bytes after the
        // first frame's 144000; the tail starts at 344000.
        put(first + 200000, frames.data() + 144000, 144000);
        put(first + 344000, tail.data(), tail.size());
        ASSERT_TRUE(out.flush());
    }
    w.fileName = input;
    w.inplace = true;
    SetOptions(Both);
    w.ClickStart();
    EXPECT_EQ(w.label(), Done(2));
    EXPECT_TRUE(w.errors.empty());

    Bytes back(10 + 344000 + tail.size());
    std::ifstream in(PathOf(input), std::ios::binary);
    // Reading from 10 bytes before the first frame also checks the zeros in front; in this window
    // the frames sit at 10 and 200010.
    in.seekg(first - 10)
        .read(reinterpret_cast<char*>(back.data()), static_cast<std::streamsize>(back.size()));
    ASSERT_TRUE(in);
    const Bytes original = Concat({Bytes(10, 0), Slice(frames, 0, 144000), Bytes(56000, 0),
                                   Slice(frames, 144000, 144000), tail});
    EXPECT_EQ(back, Patched(original, {10, 200010}, TenHours, Both));
    // The last progress position reaches exactly 100.
    EXPECT_EQ(w.positions.back(), 100);
}

} // namespace
