#include "tape/frametimeline.h"

#include "engine/dvlayout.h"

#include <cstring>

Severity SeverityOf(int damaged, int total) {
    if (damaged <= 0) {
        return Severity::Clean;
    }
    // Compared in whole numbers: damaged / total against 1 %, 10 % and 50 %.
    if (damaged * 100 <= total) {
        return Severity::Slight;
    }
    if (damaged * 10 <= total) {
        return Severity::Some;
    }
    if (damaged * 2 <= total) {
        return Severity::Much;
    }
    return Severity::Lost;
}

FrameMark MarkOf(const dv::BlockStates& states) {
    static_assert(static_cast<int>(dv::BlockState::Good) == 0);
    static_assert(dv::BlocksPerFrame % sizeof(std::uint64_t) == 0);
    constexpr int Word = sizeof(std::uint64_t);
    int video[2] = {0, 0};
    int audio[2] = {0, 0};
    // Most frames of a tape are clean: eight good blocks are passed by in one look.
    for (int w = 0; w < dv::BlocksPerFrame; w += Word) {
        std::uint64_t eight;
        std::memcpy(&eight, states.data() + w, Word);
        if (eight == 0) {
            continue;
        }
        for (int i = w; i < w + Word; ++i) {
            if (states[i] == dv::BlockState::Good) {
                continue;
            }
            const int head = (i / dv::BlocksPerSequence) % 2;
            const std::uint8_t type = dv::SequenceLayout[i % dv::BlocksPerSequence].sectionType;
            video[head] += type == dv::SctVideo ? 1 : 0;
            audio[head] += type == dv::SctAudio ? 1 : 0;
        }
    }
    FrameMark mark;
    mark.videoEven = static_cast<std::uint16_t>(video[0]);
    mark.videoOdd = static_cast<std::uint16_t>(video[1]);
    mark.audioEven = static_cast<std::uint8_t>(audio[0]);
    mark.audioOdd = static_cast<std::uint8_t>(audio[1]);
    return mark;
}

void FrameTimeline::Flag(std::int64_t frame, FrameMarkFlag flag) {
    if (frame >= 0 && frame < Frames()) {
        marks_[static_cast<std::size_t>(frame)].flags |= flag;
    }
}
