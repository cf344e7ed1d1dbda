#include "run/fileservices.h"
#include "tests/support/dvbuilder.h"
#include "tests/support/lockholder.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>

#include <vector>

namespace {

TEST(PosixFileServices, SharingMapsOntoLocks) {
    TempDir dir;
    const std::string name = dir.file("a.dv");
    testdv::WriteFile(name, std::vector<std::uint8_t>(10, 1));
    PosixFileServices files;

    {
        LockHolder holder(name, LOCK_EX);
        ASSERT_TRUE(holder.holding());
        EXPECT_EQ(files.OpenReadShared(name), InvalidFile);
        EXPECT_EQ(files.OpenReadWriteExclusive(name), InvalidFile);
        EXPECT_EQ(files.Create(name), InvalidFile);
        EXPECT_EQ(testdv::ReadFile(name).size(), 10u); // a held file is not emptied
    }
    {
        LockHolder holder(name, LOCK_SH);
        ASSERT_TRUE(holder.holding());
        const FileHandle shared = files.OpenReadShared(name);
        EXPECT_NE(shared, InvalidFile); // reading is shared
        files.Close(shared);
        EXPECT_EQ(files.OpenReadWriteExclusive(name), InvalidFile);
    }

    const FileHandle own = files.OpenReadWriteExclusive(name);
    ASSERT_NE(own, InvalidFile);
    files.Close(own);
    const FileHandle replaced = files.Create(name); // any file of that name is replaced
    ASSERT_NE(replaced, InvalidFile);
    files.Close(replaced);
    EXPECT_TRUE(testdv::ReadFile(name).empty());
}

TEST(PosixFileServices, ReadWriteSeekBeyond4GiB) {
    TempDir dir;
    const std::string name = dir.file("big");
    PosixFileServices files;
    const FileHandle f = files.Create(name);
    ASSERT_NE(f, InvalidFile);
    const std::int64_t far = (std::int64_t{5} << 30) + 3;
    ASSERT_EQ(files.Seek(f, far, SeekOrigin::Start), far);
    ASSERT_EQ(files.Write(f, "dv", 2), 2);
    EXPECT_EQ(files.Seek(f, 0, SeekOrigin::End), far + 2);
    char back[4] = {};
    ASSERT_EQ(files.Seek(f, far, SeekOrigin::Start), far);
    EXPECT_EQ(files.Read(f, back, 4), 2); // fewer only at the end
    EXPECT_EQ(std::string(back), "dv");
    files.Close(f);
}

TEST(PosixFileServices, OnlyRegularFilesExist) {
    TempDir dir;
    const std::string file = dir.file("f");
    testdv::WriteFile(file, std::vector<std::uint8_t>(1, 0));
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = dir.file("link");
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
    PosixFileServices files;
    EXPECT_TRUE(files.FileExists(file));
    EXPECT_TRUE(files.FileExists(link));
    EXPECT_FALSE(files.FileExists(dir.path()));
    EXPECT_FALSE(files.FileExists(fifo));
    EXPECT_FALSE(files.FileExists("/dev/zero"));
    EXPECT_FALSE(files.FileExists(dir.file("none")));
    EXPECT_FALSE(files.FileExists(""));
    EXPECT_TRUE(files.SameFile(file, link));
    EXPECT_TRUE(files.SameFile(file, dir.path() + "/./f"));
    EXPECT_FALSE(files.SameFile(file, fifo));
    EXPECT_TRUE(files.DeleteFile(file));
    EXPECT_FALSE(files.FileExists(file));
}

} // namespace
