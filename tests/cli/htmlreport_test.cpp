#include "tests/cli/cliinputs.h"
#include "tests/support/dvbuilder.h"
#include "tests/support/ffmpeg.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using nlohmann::json;
using testdv::Capture;
using testdv::Quoted;

namespace {

constexpr std::size_t FrameBytes = testdv::Frame;
constexpr int TakeFrames = 40;

// The timeline's rows as the page names them, and the severity step (1: up to 1 % of the
// head's blocks, 2: 10 %, 3: 50 %, 4: more) that each damaged frame must show in them.
struct Damage {
    int frame;
    const char* row;
    int severity;
    int sequence; // where the blocks are damaged
    int blocks;   // video blocks from the sequence's first, or 0 for its first audio block
};
constexpr Damage Damages[] = {
    {10, "video-even", 2, 2, 15},  // 15 of 810
    {30, "video-odd", 4, -1, 135}, // every odd sequence: 810 of 810
    {31, "video-odd", 3, 3, 100},  // 100 of 810
    {35, "audio-even", 2, 0, 0},   // 1 of 54
    {60, "video-even", 1, 4, 5},   // 5 of 810
};
constexpr int LastDamaged = 60;

void DamageVideo(std::uint8_t* frame, int sequence, int blocks) {
    for (int v = 0; v < blocks; ++v) {
        const int k = 6 + (v / 15) * 16 + 1 + v % 15;        // past the audio block of each run
        frame[testdv::BlockOffset(sequence, k) + 3] |= 0x70; // STA 7: an error in the block
    }
}

void DamageAudio(std::uint8_t* frame, int sequence) {
    std::uint8_t* samples = frame + testdv::BlockOffset(sequence, 6) + 8;
    for (int i = 0; i < 72; i += 2) {
        samples[i] = 0x80; // 0x8000 in every sample: the deck's error code
        samples[i + 1] = 0x00;
    }
}

// Two takes from ffmpeg, the second with its timecode counting from a new value, damaged
// in both heads, in picture and sound.
class HtmlReportTest : public CliTest {
protected:
    void SetUp() override {
        Bytes tape;
        for (const char* options : {"-timecode 10:00:00:00", "-timecode 05:00:00:00"}) {
            const std::string path = Path("take.dv");
            ASSERT_TRUE(testdv::EncodeDv(path, TakeFrames, testdv::DvSystem::Pal625, options));
            const Bytes bytes = testdv::ReadFile(path);
            tape.insert(tape.end(), bytes.begin(), bytes.end());
        }
        // A second pass of the tape: damaged only where the first is worst hit too.
        Bytes second = tape;
        DamageVideo(second.data() + LastDamaged * FrameBytes, 4, 5);
        Write("second.dv", second);
        for (const Damage& d : Damages) {
            std::uint8_t* frame = tape.data() + d.frame * FrameBytes;
            if (d.blocks == 0) {
                DamageAudio(frame, d.sequence);
            } else if (d.sequence < 0) {
                for (int s = 1; s < 12; s += 2) {
                    DamageVideo(frame, s, d.blocks);
                }
            } else {
                DamageVideo(frame, d.sequence, d.blocks);
            }
        }
        Write("tape.dv", tape);
    }

    // The page as a browser builds it, and what the browser said on its console.
    std::string LoadInBrowser(const std::string& page, std::string& console) {
        const std::string log = Path("chromium.log");
        const std::string dom = Capture(
            "chromium --headless --no-sandbox --disable-gpu --disable-background-networking "
            "--disable-component-update --disable-sync --no-first-run --user-data-dir=" +
            Quoted(Path("profile")) + " --enable-logging=stderr --dump-dom " +
            Quoted("file://" + Path(page)) + " 2>" + Quoted(log));
        const Bytes logBytes = testdv::ReadFile(log);
        std::string text(logBytes.begin(), logBytes.end());
        std::string::size_type at = 0;
        while ((at = text.find(":CONSOLE", at)) != std::string::npos) {
            const auto end = text.find('\n', at);
            console += text.substr(at, end - at) + "\n";
            at = end;
        }
        return dom;
    }
};

// The frames each row of the timeline shows damaged, with their severity step.
std::map<std::string, std::map<int, int>> TimelineRows(const std::string& dom) {
    std::map<std::string, std::map<int, int>> rows;
    const std::regex rect(R"re(<rect class="s(\d)" x="(\d+)" width="(\d+)")re");
    const std::string open = "<g id=\"";
    for (auto at = dom.find(open); at != std::string::npos; at = dom.find(open, at)) {
        at += open.size();
        const auto nameEnd = dom.find('"', at);
        const std::string inside = dom.substr(nameEnd, dom.find("</g>", nameEnd) - nameEnd);
        auto& row = rows[dom.substr(at, nameEnd - at)];
        for (auto r = std::sregex_iterator(inside.begin(), inside.end(), rect);
             r != std::sregex_iterator(); ++r) {
            const int x = std::stoi((*r)[2]);
            for (int f = x; f < x + std::stoi((*r)[3]); ++f) {
                row[f] = std::stoi((*r)[1]);
            }
        }
    }
    return rows;
}

TEST_F(HtmlReportTest, BrowserShowsEveryFramesDamageAndSplitsTakes) {
    const CliRun info = Cli({"info", "--report", "tape.html", "tape.dv"});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    std::string console;
    const std::string dom = LoadInBrowser("tape.html", console);
    ASSERT_NE(dom.find("<table id=\"takes\">"), std::string::npos) << dom.substr(0, 400);
    EXPECT_EQ(console, "");

    // A column for every frame, each damaged one in the row of its head and kind.
    const CliRun frames = Cli({"info", "--frames", "--json", "tape.dv"});
    const json rows = json::parse(frames.out)["files"][0]["frame_rows"];
    ASSERT_EQ(rows.size(), 2u * TakeFrames);
    EXPECT_NE(dom.find("data-frames=\"" + std::to_string(rows.size()) + "\""), std::string::npos);
    std::map<std::string, std::map<int, int>> expected = {
        {"video-even", {}}, {"video-odd", {}}, {"audio-even", {}}, {"audio-odd", {}}};
    for (const Damage& d : Damages) {
        expected[d.row][d.frame] = d.severity;
    }
    EXPECT_EQ(TimelineRows(dom), expected);
    for (const json& row : rows) {
        const int frame = row["frame"];
        const bool damaged = row["even_sequence_damaged_blocks"].get<int>() +
                                 row["odd_sequence_damaged_blocks"].get<int>() >
                             0;
        const bool shown = std::any_of(expected.begin(), expected.end(),
                                       [&](const auto& r) { return r.second.count(frame) != 0; });
        EXPECT_EQ(damaged, shown) << "frame " << frame;
    }

    // The takes table is split --dry-run's, each with a picture of its first frame.
    const CliRun plan = Cli({"split", "--dry-run", "--json", "tape.dv"});
    ASSERT_EQ(plan.exitCode, 0) << plan.err;
    const json parts = json::parse(plan.out)["files"][0]["parts"];
    ASSERT_EQ(parts.size(), 2u);
    const std::regex take(
        R"re(<tr><td class="n">(\d+)</td><td class="n">(\d+)</td><td class="n">(\d+)</td><td>([^<]*)</td><td>([^<]*)</td><td>([^<]*)</td><td><img )re");
    std::vector<std::smatch> takes;
    for (auto t = std::sregex_iterator(dom.begin(), dom.end(), take); t != std::sregex_iterator();
         ++t) {
        takes.push_back(*t);
    }
    ASSERT_EQ(takes.size(), parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const json& part = parts[i];
        std::string reasons;
        for (const json& r : part["reasons"]) {
            if (!reasons.empty()) {
                reasons += ',';
            }
            reasons += r.get<std::string>();
        }
        EXPECT_EQ(
            std::vector<std::string>(
                {takes[i][1], takes[i][2], takes[i][3], takes[i][4], takes[i][5], takes[i][6]}),
            std::vector<std::string>({std::to_string(part["part"].get<int>()),
                                      std::to_string(part["first_frame"].get<int>()),
                                      std::to_string(part["frames"].get<int>()),
                                      part["first_timecode"], part["recording_start"], reasons}));
    }
    // The embedded picture is a PNG that another decoder reads as the thumbnail's size.
    const std::string embedded = "src=\"data:image/png;base64,";
    const auto picture =
        dom.begin() +
        static_cast<std::ptrdiff_t>(dom.find(embedded, takes[1].position(0)) + embedded.size());
    Write("first.b64", Bytes(picture, std::find(picture, dom.end(), '"')));
    const std::string pixels =
        Capture("base64 -d " + Quoted(Path("first.b64")) + " > " + Quoted(Path("first.png")) +
                " && ffmpeg -nostdin -v error -i " + Quoted(Path("first.png")) +
                " -f rawvideo -pix_fmt rgb24 -");
    EXPECT_EQ(pixels.size(), 90u * 72u * 3u);
}

// The flags of the page's timeline, by kind: the columns of their lines.
std::map<std::string, std::set<int>> TimelineMarks(const std::string& page) {
    std::map<std::string, std::set<int>> marks;
    const std::regex group(R"re(<g class="(\w+)"><title>[^<]*</title>((?:<line [^>]*>)*)</g>)re");
    const std::regex line(R"re(<line x1="(\d+)")re");
    for (auto g = std::sregex_iterator(page.begin(), page.end(), group);
         g != std::sregex_iterator(); ++g) {
        auto& columns = marks[(*g)[1]];
        const std::string lines = (*g)[2];
        for (auto l = std::sregex_iterator(lines.begin(), lines.end(), line);
             l != std::sregex_iterator(); ++l) {
            columns.insert(std::stoi((*l)[1]));
        }
    }
    return marks;
}

// A capture program writes a zero frame for each one it lost. The zero frame has a column of
// its own, and every flag is drawn on its frame's column: the column of the row that
// info --frames gives the frame at the offset or number that info and split name it by.
TEST_F(CliTest, ReportPageFlagsStayOnTheirFramesPastZeroFrames) {
    Bytes tape;
    for (const char* options :
         {"-aspect 4:3 -timecode 10:00:00:00", "-aspect 16:9 -timecode 10:00:00:10",
          "-aspect 16:9 -timecode 05:00:00:00"}) {
        ASSERT_TRUE(testdv::EncodeDv(Path("take.dv"), 10, testdv::DvSystem::Pal625, options));
        const Bytes bytes = testdv::ReadFile(Path("take.dv"));
        tape.insert(tape.end(), bytes.begin(), bytes.end());
    }
    for (int lost : {9, 19}) { // just before the aspect's take and the timecode's
        std::fill_n(tape.begin() + lost * static_cast<std::ptrdiff_t>(FrameBytes), FrameBytes, 0);
    }
    Write("lost.dv", tape);
    ASSERT_EQ(Cli({"info", "--report", "lost.html", "lost.dv"}).exitCode, 0);
    const CliRun info = Cli({"info", "--frames", "--json", "lost.dv"});
    const CliRun split = Cli({"split", "--dry-run", "--json", "lost.dv"});
    ASSERT_EQ(split.exitCode, 0) << split.err;
    const json file = json::parse(info.out)["files"][0];
    const json& rows = file["frame_rows"];
    ASSERT_EQ(rows.size(), 30u);
    const auto columnAt = [&](const std::string& key, std::int64_t value) {
        for (std::size_t c = 0; c < rows.size(); ++c) {
            if (rows[c][key] == value && rows[c]["frame_test"] == "pass") {
                return static_cast<int>(c);
            }
        }
        return -1;
    };
    std::map<std::string, std::set<int>> expected = {
        {"take", {}}, {"tc", {}}, {"rec", {}}, {"aspect", {}}};
    const json plan = json::parse(split.out)["files"][0];
    for (const json& part : plan["parts"]) {
        expected["take"].insert(columnAt("offset", part["offset"].get<std::int64_t>()));
    }
    for (const json& b : file["timecode_breaks"]) {
        expected["tc"].insert(columnAt("offset", b["offset"].get<std::int64_t>()));
    }
    for (std::size_t a = 1; a < file["aspect"].size(); ++a) {
        expected["aspect"].insert(
            columnAt("frame", file["aspect"][a]["first_frame"].get<std::int64_t>()));
    }
    EXPECT_EQ(expected, (std::map<std::string, std::set<int>>{
                            {"take", {0, 10, 20}}, {"tc", {20}}, {"rec", {}}, {"aspect", {10}}}));
    const Bytes page = Read("lost.html");
    EXPECT_EQ(TimelineMarks(std::string(page.begin(), page.end())), expected);
}

// The merge's page: each stretch from the pass the report's rows name as its base, the
// re-capture list as --json gives it.
TEST_F(HtmlReportTest, MergePageShowsWhereEachStretchComesFromAndWhatToCaptureAgain) {
    const CliRun merged =
        Cli({"merge", "--report", "merge.html", "-o", "best.dv", "tape.dv", "second.dv"});
    ASSERT_EQ(merged.exitCode, 0) << merged.err;
    const CliRun rows =
        Cli({"merge", "--json", "--report", "merge.csv", "-o", "again.dv", "tape.dv", "second.dv"});
    ASSERT_EQ(rows.exitCode, 0) << rows.err;
    EXPECT_EQ(testdv::ReadFile(Path("best.dv")), testdv::ReadFile(Path("again.dv")));
    std::string console;
    const std::string dom = LoadInBrowser("merge.html", console);
    ASSERT_NE(dom.find("<table id=\"sources\">"), std::string::npos) << dom.substr(0, 400);
    EXPECT_EQ(console, "");
    EXPECT_EQ(dom.find("<table id=\"takes\">"), std::string::npos);

    // The base pass of every row of the CSV report, in runs: the stretches by source.
    const Bytes csvBytes = testdv::ReadFile(Path("merge.csv"));
    std::istringstream csv(std::string(csvBytes.begin(), csvBytes.end()));
    std::vector<std::vector<std::string>> expected;
    std::string line;
    std::getline(csv, line); // the heading
    while (std::getline(csv, line) && !line.empty()) {
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string field; std::getline(fields, field, ',');) {
            f.push_back(field);
        }
        if (!expected.empty() && expected.back()[2] == f[3]) {
            expected.back()[1] = f[0];
        } else {
            expected.push_back({f[0], f[0], f[3]});
        }
    }
    const std::regex source(
        R"re(<tr><td class="n">(\d+)</td><td class="n">(\d+)</td><td>(\d+) \()re");
    std::vector<std::vector<std::string>> shown;
    for (auto r = std::sregex_iterator(dom.begin(), dom.end(), source); r != std::sregex_iterator();
         ++r) {
        shown.push_back({(*r)[1], (*r)[2], (*r)[3]});
    }
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(expected.size(), 7u); // the first pass, and the second where it alone is whole

    const json recapture = json::parse(rows.out)["files"][0]["recapture"];
    ASSERT_EQ(recapture.size(), 1u);
    const std::regex span(
        R"re(<table id="spans">[\s\S]*?<tr><td class="n">(\d+)</td><td class="n">(\d+)</td>)re");
    std::smatch first;
    ASSERT_TRUE(std::regex_search(dom, first, span));
    EXPECT_EQ(std::stoi(first[1]), LastDamaged);
    EXPECT_EQ(std::stoi(first[2]), LastDamaged);
}

TEST_F(HtmlReportTest, RefusesAnotherNameAndMoreThanOneFile) {
    EXPECT_EQ(
        Cli({"merge", "--report", "merge.htm", "-o", "best.dv", "tape.dv", "second.dv"}).exitCode,
        2);
    EXPECT_FALSE(Exists("best.dv"));
    EXPECT_EQ(Cli({"info", "--report", "tape.htm", "tape.dv"}).exitCode, 2);
    EXPECT_EQ(Cli({"info", "--report", "tape.html", "tape.dv", "tape.dv"}).exitCode, 2);
    EXPECT_FALSE(Exists("tape.html"));
    EXPECT_EQ(Cli({"info", "--report", "TAPE.HTML", "tape.dv"}).exitCode, 0);
}

} // namespace
