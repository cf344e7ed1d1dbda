#include "tape/frametimeline.h"

#include "engine/dvlayout.h"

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
    int video[2] = {0, 0};
    int audio[2] = {0, 0};
    for (int s = 0; s < dv::SequencesPerFrame; ++s) {
        const int head = s % 2;
        for (int k = 0; k < dv::BlocksPerSequence; ++k) {
            if (states[s * dv::BlocksPerSequence + k] == dv::BlockState::Good) {
                continue;
            }
            const std::uint8_t type = dv::SequenceLayout[k].sectionType;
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
