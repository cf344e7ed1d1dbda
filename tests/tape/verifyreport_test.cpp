/*
 * Checks how the verify verdict is written: WriteVerifyText's words and VerifyFileJson's object
 * for a proven restore, a copy that differs and a file that could not be read, then
 * WriteVerifyJson's whole document against its one-line form. Each Proof is filled in by hand, so
 * only the writers run.
 */
#include "tape/report/verifyreport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Shared by every case: its first path comes back as the JSON's "input" and its second as each
// file's "result".
const VerifyRequest Request{"tape.dv", "tape_out.dv"};

// What a window shows of a verdict, written by the same writer as the command line's.
TEST(VerifyReportTest, VerdictsInWordsAndJson) {
    Proof proven;
    proven.proven = true;
    proven.kind = Proof::Kind::Restore;
    proven.frames = 250;
    // A nonzero shift of the recording dates: the text must say the dates moved, and the JSON
    // gives the number as recording_shift_seconds.
    proven.recordingShift = 3600;
    StringSink text;
    WriteVerifyText(text, proven);
    EXPECT_NE(text.text().find("in the subcode, VAUX and audio blocks, every recording date "
                               "moved by"),
              std::string::npos)
        << text.text();
    EXPECT_NE(text.text().find("(a restore result, 250 frames compared)\n"), std::string::npos);
    const nlohmann::ordered_json json = VerifyFileJson(Request, proven);
    EXPECT_EQ(json["input"], "tape.dv");
    EXPECT_EQ(json["kind"], "restore");
    EXPECT_EQ(json["recording_shift_seconds"], 3600);
    // A proven result has no difference to point at, so "difference" reads as null.
    EXPECT_TRUE(json["difference"].is_null());

    Proof differs;
    differs.kind = Proof::Kind::Copy;
    differs.frames = 100;
    // Both offsets name the same byte. The text's first line is "NOT proven: " and then the
    // message as given; its second line names the kind and the 100 frames that matched.
    differs.resultOffset = 14400083;
    differs.originalOffset = 14400083;
    differs.frame = 100;
    differs.where = "video";
    differs.message = "RESULT byte 14400083 differs";
    StringSink lines;
    WriteVerifyText(lines, differs);
    EXPECT_EQ(lines.text(), "NOT proven: RESULT byte 14400083 differs\n"
                            "  as a copy or in-place result; 100 frames matched before it\n");
    const nlohmann::ordered_json difference = VerifyFileJson(Request, differs)["difference"];
    EXPECT_EQ(difference["frame"], 100);
    EXPECT_EQ(difference["where"], "video");

    // A file that could not be read: no verdict at all, the reason in `message`.
    Proof unread;
    // Only error is set. The text writer writes nothing for it, while the JSON still carries the
    // error as "message" and a null difference.
    unread.error = "cannot open tape_out.dv: No such file or directory";
    StringSink none;
    WriteVerifyText(none, unread);
    EXPECT_EQ(none.text(), "");
    const nlohmann::ordered_json failed = VerifyFileJson(Request, unread);
    EXPECT_TRUE(failed["difference"].is_null());
    EXPECT_EQ(failed["message"], unread.error);
}

TEST(VerifyReportTest, DocumentAndLine) {
    Proof proven;
    proven.proven = true;
    proven.kind = Proof::Kind::Copy;
    BatchSummary summary;
    summary.completed = 1;
    StringSink document;
    // The two Booleans select the layout: false gives the parsed document with command, files and
    // exit_code, true gives one line ending in a newline.
    WriteVerifyJson(document, Request, proven, summary, 0, false);
    const auto whole = nlohmann::ordered_json::parse(document.text());
    EXPECT_EQ(whole["command"], "verify");
    EXPECT_EQ(whole["files"][0]["result"], "tape_out.dv");
    EXPECT_EQ(whole["exit_code"], 0);
    StringSink line;
    WriteVerifyJson(line, Request, proven, summary, 0, true);
    EXPECT_EQ(line.text().find('\n'), line.text().size() - 1); // one line, ended
    EXPECT_EQ(nlohmann::ordered_json::parse(line.text())["command"], "verify");
}

} // namespace
