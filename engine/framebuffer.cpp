#include "engine/dvframe.h"

std::array<std::uint8_t, WindowSize> FrameBuffer{};
