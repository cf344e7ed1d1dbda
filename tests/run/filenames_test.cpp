/*
 * Checks the name helpers against tables of paths: splitting a name into extension, file name,
 * folder and the name without its extension, and building the default output name from an input
 * name and the restore flag. Separator rules differ by platform, so some rows are compiled only on
 * Windows and one only elsewhere.
 */
#include "run/filenames.h"
#include "run/outputname.h"

#include <gtest/gtest.h>

namespace {

TEST(FileNames, PartsOfAName) {
    struct Case {
        const char* name;
        const char* ext;
        const char* file;
        const char* folder;
        const char* withoutExt;
    };
    // Only the last dot after the last separator starts an extension: clip.tar.DV gives .DV. A
    // name with no such dot has an empty extension, and its name without extension is the whole
    // name.
    const Case cases[] = {
        {"/v/clip.avi", ".avi", "clip.avi", "/v/", "/v/clip"},
        {"/v/clip.tar.DV", ".DV", "clip.tar.DV", "/v/", "/v/clip.tar"},
        {"/v.d/clip", "", "clip", "/v.d/", "/v.d/clip"}, // a dot in a folder is no extension
        {"clip.dif", ".dif", "clip.dif", "", "clip"},
        {"", "", "", "", ""},
#ifdef _WIN32 // either slash ends a folder, and so does a drive's colon
        {"C:\\v\\clip.avi", ".avi", "clip.avi", "C:\\v\\", "C:\\v\\clip"},
        {"C:/v/clip.dv", ".dv", "clip.dv", "C:/v/", "C:/v/clip"},
        {"C:\\v.d\\clip", "", "clip", "C:\\v.d\\", "C:\\v.d\\clip"},
        {"D:clip.dif", ".dif", "clip.dif", "D:", "D:clip"},
        {"\\\\server\\share\\a.b\\clip.DV", ".DV", "clip.DV", "\\\\server\\share\\a.b\\",
         "\\\\server\\share\\a.b\\clip"},
#else // a backslash or a colon is part of a name
        {"/v/a\\b:c.dv", ".dv", "a\\b:c.dv", "/v/", "/v/a\\b:c"},
#endif
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
        EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
        EXPECT_EQ(ExtractFilePath(c.name), c.folder) << c.name;
        EXPECT_EQ(NameWithoutExt(c.name), c.withoutExt) << c.name;
    }
}

TEST(FileNames, DefaultOutputNames) {
    struct Case {
        const char* input;
        bool restore;
        const char* output;
    };
    // _out goes before the extension as it was typed. In restore, both rows end in .dv, whether
    // the input ends in .avi or in .dv.
    const Case cases[] = {
        {"/v/clip.avi", false, "/v/clip_out.avi"},
        {"/v/clip.Dv", false, "/v/clip_out.Dv"}, // the extension as it was written
        {"/v/clip.DIF", false, "/v/clip_out.DIF"},
        {"/v/clip", false, "/v/clip_out"},
        {"/v/clip.avi", true, "/v/clip_out.dv"},
        {"/v/clip.dv", true, "/v/clip_out.dv"},
#ifdef _WIN32
        {"C:\\v\\clip.avi", false, "C:\\v\\clip_out.avi"},
        {"D:clip.avi", true, "D:clip_out.dv"},
#endif
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DefaultOutputName(c.input, c.restore), c.output) << c.input;
    }
}

} // namespace
