// info's damage report, run as the program itself on ffmpeg's DV damaged by the test in
// known blocks of known frames.

#include "tests/cli/cliinputs.h"
#include "tests/support/dvbuilder.h"
#include "tests/support/ffmpeg.h"
#include "tests/support/schemacheck.h"

#include <nlohmann/json.hpp>

#include <map>
#include <sstream>

namespace {

using nlohmann::json;

// Thirty-five frames leave frame 31 far enough past frames 2 and 4 that the spans check sees one
// joined span and one separate span.
constexpr int Frames = 35;

// Gives the byte offset of block k of sequence s in a frame, with 150 blocks of 80 bytes per
// sequence; Block(2, 1, 7) is 2 * FrameBytes + 157 * 80 = 2 * FrameBytes + 12560.
std::size_t Block(int frame, int s, int k) {
    return frame * FrameBytes + (s * 150 + k) * 80;
}

class DamageTest : public CliTest {};

TEST_F(DamageTest, InfoCountsTheDamagedBlocksAndJoinsNearSpans) {
    ASSERT_TRUE(testdv::EncodeDv(Path("clip.dv"), Frames, testdv::DvSystem::Pal625,
                                 "-timecode 10:00:00:00"));
    Bytes clip = Read("clip.dv");
    for (int k : {7, 8}) { // frame 2: two video blocks with an error in the macroblock
        // Sets the high four bits of byte 3 to 0x7 and keeps its low four; the next line then
        // overwrites bytes 4 to 79 of the block with 0x5A.
        clip[Block(2, 1, k) + 3] =
            static_cast<std::uint8_t>(0x70 | (clip[Block(2, 1, k) + 3] & 15));
        std::fill(clip.begin() + Block(2, 1, k) + 4, clip.begin() + Block(2, 1, k) + 80, 0x5A);
    }
    // Writes the pair 0x80, 0x00 at every even offset from 8 to 78, so all 72 bytes from byte 8 on
    // hold it.
    for (std::size_t i = 8; i < 80; i += 2) { // frame 4: an audio block of the error code
        clip[Block(4, 0, 22) + i] = 0x80;
        clip[Block(4, 0, 22) + i + 1] = 0x00;
    }
    // 3 + 8 * 3 + 4 is byte 31 of block 2 in sequence 6; flipping its low bit makes this one copy
    // differ.
    clip[Block(31, 6, 2) + 3 + 8 * 3 + 4] ^= 0x01; // frame 31: a timecode copy disagrees
    Write("damaged.dv", clip);

    const CliRun run = Cli({"info", "--json", "damaged.dv"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(testdv::SchemaViolations(run.out), "");
    const json damage = json::parse(run.out)["files"][0]["damage"];
    // The even and odd totals below follow the sequence numbers: the two video blocks lie in
    // sequence 1 (odd), and the audio block (sequence 0) and the subcode byte (sequence 6) are
    // even.
    EXPECT_EQ(damage["damaged_frames"], 3);
    EXPECT_EQ(damage["video_blocks_concealed"], 2);
    EXPECT_EQ(damage["video_blocks_error"], 2);
    EXPECT_EQ(damage["audio_blocks_error"], 1);
    EXPECT_EQ(damage["audio_blocks_suspect"], 0);
    EXPECT_EQ(damage["subcode_disagreements"], 1);
    EXPECT_EQ(damage["even_sequence_damaged_blocks"], 2);
    EXPECT_EQ(damage["odd_sequence_damaged_blocks"], 2);
    // The share is taken over every video block of the file: 2 / (35 * 1620) = 2 / 56700.
    EXPECT_DOUBLE_EQ(damage["video_blocks_damaged_share"].get<double>(), 2.0 / (Frames * 1620));
    EXPECT_DOUBLE_EQ(damage["audio_blocks_damaged_share"].get<double>(), 1.0 / (Frames * 108));
    // Frames 2 and 4 are less than a second apart, frame 31 more.
    const json spans = damage["spans"];
    // Frame 4 is two frames after frame 2 and joins its span; frame 31 is 27 frames after frame 4
    // and starts its own.
    ASSERT_EQ(spans.size(), 2u) << damage;
    EXPECT_EQ(spans[0]["first_frame"], 2);
    EXPECT_EQ(spans[0]["last_frame"], 4);
    // A span's offset is its first frame's byte offset, here frame 2's.
    EXPECT_EQ(spans[0]["offset"], 2 * FrameBytes);
    // The encode starts at 10:00:00:00, so frame 2 reads 10:00:00:02.
    EXPECT_EQ(spans[0]["first_timecode"], "10:00:00:02");
    EXPECT_EQ(spans[1]["first_frame"], 31);
    EXPECT_EQ(spans[1]["last_frame"], 31);

    // --frames: the columns by their names; the undamaged ffmpeg frames count 0 everywhere.
    const CliRun rows = Cli({"info", "--frames", "damaged.dv"});
    ASSERT_EQ(rows.exitCode, 0) << rows.err;
    std::istringstream lines(rows.out);
    std::string header;
    std::getline(lines, header);
    EXPECT_NE(header.find(",frame_test,video_blocks_concealed,video_blocks_error,"
                          "audio_blocks_error,audio_blocks_suspect,subcode_disagreements,"
                          "even_sequence_damaged_blocks,odd_sequence_damaged_blocks,damaged_packs"),
              std::string::npos)
        << header;
    const std::map<int, std::string> damagedRows = {
        {2, ",2,2,0,0,0,0,2,0"}, {4, ",0,0,1,0,0,1,0,0"}, {31, ",0,0,0,0,1,1,0,0"}};
    int frame = 0;
    // Rows after the header are counted from frame 0; frame 2's tail, for example, reads two
    // concealed and two error video blocks, both in an odd sequence.
    for (std::string row; std::getline(lines, row); ++frame) {
        const auto found = damagedRows.find(frame);
        const std::string expected = found == damagedRows.end() ? ",0,0,0,0,0,0,0,0" : found->second;
        // Only the row's end is compared, so the leading columns such as the file, offset and
        // timecode are not checked here.
        EXPECT_EQ(row.substr(row.size() - expected.size()), expected) << row;
    }
    // One row per frame, 35 in all, once the header line is taken off.
    EXPECT_EQ(frame, Frames);
    EXPECT_NE(rows.err.find("damaged frames:     3 of 35"), std::string::npos) << rows.err;
    const CliRun jsonRows = Cli({"info", "--frames", "--json", "damaged.dv"});
    EXPECT_EQ(testdv::SchemaViolations(jsonRows.out), "");
    // frame_rows is indexed by frame, so [4] is the frame that holds the damaged audio block.
    const json row = json::parse(jsonRows.out)["files"][0]["frame_rows"][4];
    EXPECT_EQ(row["audio_blocks_error"], 1) << row;
    // The audio block lies in sequence 0, which counts as even.
    EXPECT_EQ(row["even_sequence_damaged_blocks"], 1) << row;
    EXPECT_EQ(row["video_blocks_concealed"], 0) << row;
    EXPECT_EQ(row["damaged_packs"], 0) << row;
}

} // namespace
