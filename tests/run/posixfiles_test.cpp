// What only POSIX does: its locks bind only programs that lock, and an open file can be
// erased, which is why the run checks itself that the output is not its input.
#include "run/posixfileservices.h"
#include "tests/support/dvbuilder.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <vector>

namespace {

TEST(PosixFileServices, LocksBindOnlyProgramsThatLock) {
    TempDir dir;
    const std::string name = dir.file("a.dv");
    testdv::WriteFile(name, std::vector<std::uint8_t>(10, 7));
    PosixFileServices files;
    const FileHandle own = files.OpenReadWriteExclusive(name);
    ASSERT_NE(own, InvalidFile);

    const int other = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    char byte = 0;
    EXPECT_EQ(::read(other, &byte, 1), 1); // a program that takes no lock reads all the same
    EXPECT_NE(::flock(other, LOCK_SH | LOCK_NB), 0); // one that locks is kept out
    ::close(other);
    files.Close(own);
}

TEST(PosixFileServices, AnOpenFileCanBeErased) {
    TempDir dir;
    const std::string name = dir.file("a.dv");
    testdv::WriteFile(name, std::vector<std::uint8_t>(10, 7));
    PosixFileServices files;
    const FileHandle reading = files.OpenReadShared(name);
    ASSERT_NE(reading, InvalidFile);
    EXPECT_TRUE(files.DeleteFile(name));
    EXPECT_FALSE(files.FileExists(name));
    char bytes[16];
    EXPECT_EQ(files.Read(reading, bytes, 16), 10); // the holder still reads what was there
    files.Close(reading);
}

} // namespace
