#include "engine/framerecognition.h"

#include "engine/dvframe.h"
#include "engine/dvlayout.h"

namespace dv {

bool IsFrameStart(const std::uint8_t* frame) {
    const std::uint8_t* block = frame;
    for (int s = 0; s < SequencesPerFrame; ++s) {
        for (const BlockIdentity& expected : SequenceLayout) {
            if (SequenceOf(block[Id1]) != s) {
                return false;
            }
            if (SectionTypeOf(block[Id0]) != expected.sectionType || block[Id2] != expected.dbn) {
                return false;
            }
            block += BlockSize;
        }
    }
    return true;
}

} // namespace dv

bool IsFrameAt(std::int64_t offset) {
    return dv::IsFrameStart(FrameBuffer.data() + offset);
}
