// What only Windows does: its sharing binds every program, a file held open cannot be erased,
// and names reach the system as UTF-16.
#include "run/windowsfileservices.h"
#include "tests/run/runfixture.h"
#include "tests/support/fileholder.h"

#include <filesystem>

namespace {

TEST(WindowsFileServices, SharingBindsEveryProgram) {
    TempDir dir;
    const std::string name = dir.file("a.dv");
    testdv::WriteFile(name, Frames(1));
    WindowsFileServices files;

    // A program that takes no lock at all still cannot open what a run holds unshared.
    const FileHandle own = files.OpenReadWriteExclusive(name);
    ASSERT_NE(own, InvalidFile);
    EXPECT_FALSE(FileHolder(name, Hold::Shared).holding());
    files.Close(own);

    // While a run reads, others may read too, but none may take the file for itself.
    const FileHandle reading = files.OpenReadShared(name);
    ASSERT_NE(reading, InvalidFile);
    EXPECT_TRUE(FileHolder(name, Hold::Shared).holding());
    EXPECT_FALSE(FileHolder(name, Hold::Exclusive).holding());
    files.Close(reading);
}

TEST(WindowsFileServices, AFileHeldOpenCannotBeErased) {
    TempDir dir;
    const std::string name = dir.file("a.dv");
    testdv::WriteFile(name, Frames(1));
    WindowsFileServices files;
    for (const bool exclusive : {false, true}) {
        const FileHandle held =
            exclusive ? files.OpenReadWriteExclusive(name) : files.OpenReadShared(name);
        ASSERT_NE(held, InvalidFile);
        EXPECT_FALSE(files.DeleteFile(name));
        EXPECT_EQ(files.Create(name), InvalidFile); // nor replaced
        files.Close(held);
        EXPECT_EQ(testdv::ReadFile(name), Frames(1));
    }
}

// The system's own file services with no same-file check at all.
class NoSameFileCheck : public WindowsFileServices {
public:
    bool SameFile(const std::string&, const std::string&) override { return false; }
};

using WindowsRunTest = RunTest;

TEST_F(WindowsRunTest, TheInputHeldByTheRunCannotBeErasedAsTheOutput) {
    const Bytes original = Frames(2);
    const std::string input = Input("clip.avi", original);
    SetOptions(Both);
    // The user chooses the input itself and agrees to erase it: the erase fails because the
    // run holds the input open, and the save dialog comes back.
    w.saveAnswers = {input, dir.file("new.avi")};
    NoSameFileCheck files;
    w.ClickStart(files);
    const std::string question = "Файл " + input + " существует. Стереть?";
    EXPECT_EQ(w.warnings, (std::vector<std::string>{question}));
    EXPECT_EQ(w.saveDialogShown, 2);
    EXPECT_EQ(testdv::ReadFile(input), original);
    EXPECT_EQ(Read("new.avi"), Patched(original, EveryFrame(2), TenHours, Both));
    EXPECT_EQ(w.label(), Done(2));
}

TEST_F(WindowsRunTest, AnyFileNameWorks) {
    // Cyrillic, CJK and a character beyond the BMP, in the folder and in the name: none of them
    // is in any ANSI code page together.
    const std::string folder = dir.file("Кассеты 日本");
    ASSERT_TRUE(std::filesystem::create_directory(PathOf(folder)));
    const std::string input = folder + "/Отпуск 2003 — 夏 \xF0\x9F\x8E\xA5.dv";
    const Bytes original = Frames(3);
    testdv::WriteFile(input, original);
    w.fileName = input;
    SetOptions(Both);
    w.saveAnswers = {std::nullopt}; // Save with the name offered
    w.ClickStart();
    ASSERT_EQ(w.log.size(), 1u);
    EXPECT_EQ(w.log[0], "save:" + folder + "/|Отпуск 2003 — 夏 \xF0\x9F\x8E\xA5_out.dv");
    EXPECT_TRUE(w.errors.empty());
    const Bytes expected = Patched(original, EveryFrame(3), TenHours, Both);
    EXPECT_EQ(testdv::ReadFile(folder + "/Отпуск 2003 — 夏 \xF0\x9F\x8E\xA5_out.dv"), expected);

    w = ScriptedWindow();
    w.fileName = input;
    w.inplace = true;
    SetOptions(Both);
    w.ClickStart();
    EXPECT_EQ(testdv::ReadFile(input), expected);
}

} // namespace
