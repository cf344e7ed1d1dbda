/*
 * Reports run errors on standard error and copies each frame label into the fixed 128-byte buffer,
 * cutting longer captions short.
 */
#include "bench/headlesswindow.h"

#include <algorithm>
#include <cstdio>

void HeadlessWindow::Error(std::string_view text) {
    std::fprintf(stderr, "run error: %.*s\n", static_cast<int>(text.size()), text.data());
}

void HeadlessWindow::SetLabelFrameNum(std::string_view caption) {
    labelLength_ = std::min(caption.size(), label_.size());
    std::copy_n(caption.begin(), labelLength_, label_.begin());
}
