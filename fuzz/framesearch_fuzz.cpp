// Any window of bytes: the fast frame search, in every variant this processor runs, finds the
// same first frame as the offset-by-offset search, and the one look at a window counts the
// 525/60 frames before it as the count alone does. The window is allocated at exactly its
// length, so a read past its end shows under AddressSanitizer.
//
// Input: a flag byte; with bit 0 set the rest is the window itself, otherwise it describes one:
// length, background, then frames, single bytes and DIF block identifiers placed anywhere,
// which makes near-misses that only the full frame test can turn away.

#include "engine/dvlayout.h"
#include "engine/framesearch.h"
#include "engine/framesearch_prefilter.h"
#include "fuzz/fuzzbytes.h"
#include "tests/support/dvbuilder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int MaxVariants = 8;

std::vector<std::uint8_t> DescribedWindow(FuzzBytes& in) {
    std::vector<std::uint8_t> window(in.Number(3) % (dv::WindowSize + 1));
    std::uint32_t noise = in.Byte() | 0x100;
    const bool zeros = (noise & 1) != 0;
    for (std::uint8_t& b : window) {
        b = zeros ? 0 : NextNoise(noise);
    }
    const std::vector<std::uint8_t> frame = testdv::MakeFrame(0x5A);
    while (!in.empty() && !window.empty()) {
        const std::uint32_t kind = in.Byte() % 3;
        const std::size_t at = in.Number(3) % window.size();
        if (kind == 0) { // a frame, cut off at the window's end
            std::copy_n(frame.begin(), std::min(frame.size(), window.size() - at),
                        window.begin() + static_cast<std::ptrdiff_t>(at));
        } else if (kind == 1) {
            window[at] = static_cast<std::uint8_t>(in.Byte());
        } else { // the identifier of block k of sequence s
            const int s = static_cast<int>(in.Byte() % dv::SequencesPerFrame);
            const int k = static_cast<int>(in.Byte() % dv::BlocksPerSequence);
            const dv::BlockIdentity id = dv::SequenceLayout[static_cast<std::size_t>(k)];
            const std::uint8_t ids[3] = {static_cast<std::uint8_t>(id.sectionType << 5),
                                         static_cast<std::uint8_t>(s << 4), id.dbn};
            std::memcpy(window.data() + at, ids, std::min<std::size_t>(3, window.size() - at));
        }
    }
    return window;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzBytes in(data, size);
    std::vector<std::uint8_t> window;
    if (in.Byte() & 1) {
        std::size_t taken = 0;
        const std::uint8_t* bytes = in.Take(dv::WindowSize, &taken);
        window.assign(bytes, bytes + taken);
    } else {
        window = DescribedWindow(in);
    }
    const auto length = static_cast<std::int64_t>(window.size());
    const auto exact = std::make_unique<std::uint8_t[]>(window.size());
    std::copy(window.begin(), window.end(), exact.get());

    const std::int64_t expected = dv::FindFrameReference(exact.get(), length);
    Require(dv::FindFrame(exact.get(), length) == expected, "FindFrame differs");
    const dv::WindowFind found = dv::SearchWindow(exact.get(), length);
    Require(found.frame == expected, "SearchWindow's frame differs");
    Require(found.ntscFrames ==
                dv::CountNtscFrames(exact.get(), expected >= 0 ? expected : dv::FrameSize, length),
            "SearchWindow's 525/60 count differs");
    dv::prefilter::Variant variants[MaxVariants];
    const int n = dv::prefilter::AvailableVariants(variants, MaxVariants);
    for (int i = 0; i < n; ++i) {
        Require(dv::prefilter::FindFrameWith(variants[i].next, exact.get(), length) == expected,
                variants[i].name);
    }
    return 0;
}
