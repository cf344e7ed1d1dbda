// Any bytes as a frame: its thumbnail, its timeline counts and the report page made of them
// stay inside the frame's 144000 bytes and the picture's, whatever the blocks say; and the
// one-pass frame test and damage that info and merge read agree with the two they replace,
// and every variant of the thumbnail with the portable one.

#include "engine/dvlayout.h"
#include "engine/framedamage.h"
#include "engine/framerecognition.h"
#include "engine/thumbnail.h"
#include "engine/thumbnail_variants.h"
#include "tape/frametimeline.h"
#include "tape/report/htmlreport.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::array<std::uint8_t, dv::FrameSize> frame;
    frame.fill(0);
    std::copy_n(data, std::min<std::size_t>(size, frame.size()), frame.begin());
    static dv::Thumbnail thumbnail;
    dv::MakeThumbnail(frame.data(), thumbnail);
    // Every way of drawing it this processor has draws the portable one's bytes.
    dv::thumbnail::Variant variants[4];
    const int count = dv::thumbnail::AvailableVariants(variants, 4);
    static dv::Thumbnail portable;
    dv::thumbnail::MakePortable(frame.data(), portable);
    for (int i = 0; i < count; ++i) {
        static dv::Thumbnail other;
        variants[i].make(frame.data(), other);
        if (other.rgb != portable.rgb || other.damagedMacroblocks != portable.damagedMacroblocks) {
            std::abort();
        }
    }
    if (thumbnail.damagedMacroblocks < 0 || thumbnail.damagedMacroblocks > 1620) {
        std::abort();
    }
    static dv::BlockStates states;
    const dv::FrameDamage damage = dv::AssessFrame(frame.data(), &states);
    static dv::BlockStates onePassStates;
    dv::FrameDamage onePass;
    const bool passes = dv::AssessIfFrameStart(frame.data(), onePass, &onePassStates);
    if (passes != dv::IsFrameStart(frame.data())) {
        std::abort();
    }
    if (passes && (std::memcmp(&onePass, &damage, sizeof damage) != 0 || onePassStates != states)) {
        std::abort();
    }
    FrameTimeline timeline;
    const FrameMark mark = MarkOf(states);
    if (mark.videoEven > VideoBlocksPerHead || mark.videoOdd > VideoBlocksPerHead ||
        mark.audioEven > AudioBlocksPerHead || mark.audioOdd > AudioBlocksPerHead) {
        std::abort();
    }
    timeline.Add(mark);
    HtmlPage page;
    page.title = "<fuzz & \"page\">";
    page.timeline = &timeline;
    TakeRow take;
    take.hasThumbnail = true;
    take.thumbnail = thumbnail;
    page.takes.push_back(take);
    const std::string html = HtmlReportOf(page);
    if (html.find("<fuzz") != std::string::npos) { // the title is escaped
        std::abort();
    }
    return 0;
}
