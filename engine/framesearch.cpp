#include "engine/framesearch.h"

#include "engine/dvlayout.h"
#include "engine/framerecognition.h"
#include "engine/framesearch_prefilter.h"

#include <algorithm>

namespace dv {
namespace prefilter {
namespace {

// The widest variant this processor runs; chosen once.
NextCandidateFunction Fastest() {
#if defined(REELTUNE_X86_SEARCH)
    return HasAvx2() ? NextCandidateAvx2 : NextCandidateSse2;
#else
    return NextCandidatePortable;
#endif
}

const NextCandidateFunction FastestNext = Fastest();

} // namespace

int AvailableVariants(Variant* out, int capacity) {
    int n = 0;
    auto add = [&](const char* name, NextCandidateFunction next) {
        if (n < capacity) {
            out[n++] = {name, next};
        }
    };
    add("Portable", NextCandidatePortable);
#if defined(REELTUNE_X86_SEARCH)
    add("Sse2", NextCandidateSse2);
    if (HasAvx2()) {
        add("Avx2", NextCandidateAvx2);
    }
#endif
    return n;
}

std::int64_t FindFrameWith(NextCandidateFunction next, const std::uint8_t* window,
                           std::int64_t length, RejectedCandidate rejected, void* context) {
    const std::int64_t last = std::min(FrameSize, length - FrameSize);
    for (std::int64_t o = next(window, 0, last); o >= 0; o = next(window, o + 1, last)) {
        if (IsFrameStart(window + o)) {
            return o;
        }
        if (rejected != nullptr) {
            rejected(context, o);
        }
    }
    return -1;
}

} // namespace prefilter

std::int64_t FindFrame(const std::uint8_t* window, std::int64_t length) {
    return prefilter::FindFrameWith(prefilter::FastestNext, window, length);
}

std::int64_t FindFrameNoting(const std::uint8_t* window, std::int64_t length,
                             RejectedCandidate rejected, void* context) {
    return prefilter::FindFrameWith(prefilter::FastestNext, window, length, rejected, context);
}

std::int64_t NextFrameCandidate(const std::uint8_t* window, std::int64_t from, std::int64_t last) {
    return from > last ? -1 : prefilter::FastestNext(window, from, last);
}

std::int64_t CountNtscFrames(const std::uint8_t* window, std::int64_t end, std::int64_t length) {
    const std::int64_t last = std::min(end, length - NtscFrameSize + 1) - 1;
    std::int64_t count = 0;
    std::int64_t from = 0;
    for (std::int64_t c; (c = NextFrameCandidate(window, from, last)) >= 0;) {
        if (IsNtscFrameStart(window + c)) {
            ++count;
            from = c + NtscFrameSize;
        } else {
            from = c + BlockSize;
        }
    }
    return count;
}

namespace {

// CountNtscFrames, handed its candidates one by one in order; any it would have skipped, after
// a 525/60 frame or within a block of a place that is none, or beyond `last`, it passes over.
struct NtscCount {
    const std::uint8_t* window;
    std::int64_t last;
    std::int64_t from = 0;
    std::int64_t count = 0;

    void Candidate(std::int64_t c) {
        if (c < from || c > last) {
            return;
        }
        if (IsNtscFrameStart(window + c)) {
            ++count;
            from = c + NtscFrameSize;
        } else {
            from = c + BlockSize;
        }
    }
};

void NoteNtscCandidate(void* context, std::int64_t offset) {
    static_cast<NtscCount*>(context)->Candidate(offset);
}

} // namespace

WindowFind SearchWindow(const std::uint8_t* window, std::int64_t length) {
    // Every offset the frame search passes before the frame it finds is a candidate it turned
    // away; those below the frame are all CountNtscFrames looks at.
    NtscCount ntsc{window, std::min(FrameSize, length - NtscFrameSize + 1) - 1};
    WindowFind found;
    found.frame = FindFrameNoting(window, length, NoteNtscCandidate, &ntsc);
    if (found.frame < 0) {
        // A window shorter than two frames ends the search early; a 525/60 frame, shorter,
        // can still start beyond.
        const std::int64_t searched = std::min(FrameSize, length - FrameSize);
        for (std::int64_t c;
             (c = NextFrameCandidate(window, std::max(ntsc.from, searched + 1), ntsc.last)) >= 0;) {
            ntsc.Candidate(c);
        }
    }
    found.ntscFrames = ntsc.count;
    return found;
}

std::int64_t FindFrameReference(const std::uint8_t* window, std::int64_t length) {
    const std::int64_t last = std::min(FrameSize, length - FrameSize);
    for (std::int64_t o = 0; o <= last; ++o) {
        if (IsFrameStart(window + o)) {
            return o;
        }
    }
    return -1;
}

} // namespace dv
