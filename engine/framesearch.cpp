#include "engine/framesearch.h"

#include "engine/dvlayout.h"
#include "engine/framerecognition.h"

#include <algorithm>

namespace dv {

std::int64_t FindFrame(const std::uint8_t* window, std::int64_t length) {
    const std::int64_t last = std::min(FrameSize, length - FrameSize);
    for (std::int64_t o = 0; o <= last; ++o) {
        if (IsFrameStart(window + o)) {
            return o;
        }
    }
    return -1;
}

} // namespace dv
