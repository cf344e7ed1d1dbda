#include "run/systemfileservices.h"
#include "tests/support/dvbuilder.h"
#include "tests/support/fileholder.h"
#include "tests/support/nonregularfiles.h"
#include "tests/support/paths.h"
#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// What another program's hold on a file means for the run, the same on every platform.
TEST(FileServices, SharingWithAnotherProgram) {
    TempDir dir;
    const std::string name = dir.file("a.dv");
    testdv::WriteFile(name, std::vector<std::uint8_t>(10, 1));
    SystemFileServices files;

    {
        FileHolder holder(name, Hold::Exclusive);
        ASSERT_TRUE(holder.holding());
        EXPECT_EQ(files.OpenReadShared(name), InvalidFile);
        EXPECT_EQ(files.OpenReadWriteExclusive(name), InvalidFile);
        EXPECT_EQ(files.Create(name), InvalidFile);
        // The system's own words for it, for the message that names the file.
        EXPECT_FALSE(files.LastFailure().empty());
    }
    EXPECT_EQ(testdv::ReadFile(name).size(), 10u); // a held file was not emptied
    EXPECT_EQ(files.Create(dir.file("none/b.dv")), InvalidFile);
#ifdef _WIN32
    EXPECT_FALSE(files.LastFailure().empty());
#else
    EXPECT_EQ(files.LastFailure(), "No such file or directory");
#endif
    {
        FileHolder holder(name, Hold::Shared);
        ASSERT_TRUE(holder.holding());
        const FileHandle shared = files.OpenReadShared(name);
        EXPECT_NE(shared, InvalidFile); // reading is shared
        files.Close(shared);
        EXPECT_EQ(files.OpenReadWriteExclusive(name), InvalidFile);
    }

    const FileHandle own = files.OpenReadWriteExclusive(name);
    ASSERT_NE(own, InvalidFile);
    EXPECT_EQ(files.LastFailure(), ""); // an open that succeeds forgets the failure before
    files.Close(own);
    const FileHandle replaced = files.Create(name); // any file of that name is replaced
    ASSERT_NE(replaced, InvalidFile);
    files.Close(replaced);
    EXPECT_TRUE(testdv::ReadFile(name).empty());
}

TEST(FileServices, ReadWriteSeekBeyond4GiB) {
    TempDir dir;
    const std::string name = dir.file("big");
    SystemFileServices files;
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
    EXPECT_TRUE(files.Close(f));
}

TEST(FileServices, OnlyRegularFilesExist) {
    TempDir dir;
    const std::string file = dir.file("f");
    testdv::WriteFile(file, std::vector<std::uint8_t>(1, 0));
    const std::string hard = dir.file("hard");
    std::filesystem::create_hard_link(PathOf(file), PathOf(hard));
    const NonRegularFiles nonRegular(dir);
    SystemFileServices files;

    EXPECT_TRUE(files.FileExists(file));
    EXPECT_TRUE(files.FileExists(hard));
    for (const std::string& name : nonRegular.names()) {
        EXPECT_FALSE(files.FileExists(name)) << name;
        EXPECT_EQ(files.OpenReadShared(name), InvalidFile) << name;
        EXPECT_EQ(files.Create(name), InvalidFile) << name;
    }
    EXPECT_FALSE(files.FileExists(dir.file("none")));
    EXPECT_FALSE(files.FileExists(""));
    EXPECT_TRUE(files.SameFile(file, hard));
    EXPECT_TRUE(files.SameFile(file, dir.path() + "/./f"));
    EXPECT_FALSE(files.SameFile(file, dir.file("none")));
#ifndef _WIN32 // symbolic links need privileges on Windows
    const std::string link = dir.file("link");
    std::filesystem::create_symlink(PathOf(file), PathOf(link));
    EXPECT_TRUE(files.FileExists(link));
    EXPECT_TRUE(files.SameFile(file, link));
#endif
    EXPECT_TRUE(files.DeleteFile(file));
    EXPECT_FALSE(files.FileExists(file));
    EXPECT_TRUE(nonRegular.PipeIntact());
}

// What lets a result take its name only when it is complete: a new file and a new name that
// replace nothing, and a flush to the disk.
TEST(FileServices, NewFilesAndNamesReplaceNothing) {
    TempDir dir;
    const std::string existing = dir.file("existing");
    const std::vector<std::uint8_t> kept(7, 5);
    testdv::WriteFile(existing, kept);
    const NonRegularFiles nonRegular(dir);
    SystemFileServices files;

    EXPECT_TRUE(files.NameTaken(existing));
    EXPECT_TRUE(files.NameTaken(dir.path()));
    EXPECT_FALSE(files.NameTaken(dir.file("new")));
    EXPECT_FALSE(files.NameTaken(dir.file("no/such/folder/new")));
    EXPECT_EQ(files.CreateNew(existing), InvalidFile);
    for (const std::string& name : nonRegular.names()) {
        EXPECT_EQ(files.CreateNew(name), InvalidFile) << name;
    }
    EXPECT_EQ(files.CreateNew(dir.file("no/such/folder/new")), InvalidFile);

    const std::string part = dir.file("new.part");
    const FileHandle f = files.CreateNew(part);
    ASSERT_NE(f, InvalidFile);
    EXPECT_TRUE(files.NameTaken(part));
    EXPECT_EQ(files.Write(f, "dv", 2), 2);
    files.StartFlush(f);
    EXPECT_TRUE(files.Flush(f));
    EXPECT_TRUE(files.Close(f));

    EXPECT_FALSE(files.RenameNoReplace(part, existing));
    EXPECT_FALSE(files.RenameNoReplace(part, dir.path()));
    EXPECT_EQ(testdv::ReadFile(existing), kept);
    EXPECT_FALSE(files.RenameNoReplace(dir.file("none"), dir.file("new")));
    EXPECT_TRUE(files.RenameNoReplace(part, dir.file("new")));
    EXPECT_TRUE(files.FlushFolderOf(dir.file("new")));
    EXPECT_FALSE(files.NameTaken(part));
    EXPECT_EQ(testdv::ReadFile(dir.file("new")), (std::vector<std::uint8_t>{'d', 'v'}));
#ifndef _WIN32 // symbolic links need privileges on Windows
    // A dangling link is a name in use: creating through it would make a file elsewhere.
    const std::string dangling = dir.file("dangling");
    std::filesystem::create_symlink(PathOf(dir.file("nowhere")), PathOf(dangling));
    EXPECT_TRUE(files.NameTaken(dangling));
    EXPECT_EQ(files.CreateNew(dangling), InvalidFile);
    EXPECT_FALSE(files.RenameNoReplace(dir.file("new"), dangling));
    EXPECT_FALSE(Exists(dir.file("nowhere")));
#endif
    EXPECT_TRUE(nonRegular.PipeIntact());
}

} // namespace
