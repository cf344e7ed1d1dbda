// Where a window opens: its designed place kept when it fits the screen's available area,
// otherwise moved as little as needed; its size never changes.

#include "run/windowplacement.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace {

struct Fit {
    const char* name;
    Place area;
    int left; // where the window goes
    int top;
};

// The main window's designed outer place, 375, 531, 451 × 284.
const Place Designed = MainForm.outer;

const Fit Fits[] = {
    {"fits a full HD screen", {0, 0, 1920, 1080}, 375, 531},
    {"just fits, edge to edge", {0, 0, 826, 815}, 375, 531},
    {"laptop screen: moved up", {0, 0, 1366, 768}, 375, 484},
    {"task bar at the bottom", {0, 0, 1366, 728}, 375, 444},
    {"panel at the top and bottom", {0, 28, 1024, 740}, 375, 484},
    {"narrow screen: moved left and up", {0, 0, 640, 480}, 189, 196},
    {"area right of the place: moved right", {1920, 0, 1920, 1080}, 1920, 531},
    {"area below the place: moved down", {0, 900, 1280, 1024}, 375, 900},
    {"area left of and above the place", {-1280, -1024, 1280, 1024}, -451, -284},
    {"larger than the area: its top-left corner", {10, 20, 400, 200}, 10, 20},
};

void PrintTo(const Fit& fit, std::ostream* out) {
    *out << fit.name;
}

class WindowPlacement : public testing::TestWithParam<Fit> {};

TEST_P(WindowPlacement, FitsTheArea) {
    const Fit& fit = GetParam();
    const Place placed = FitToArea(Designed, fit.area);
    EXPECT_EQ(placed.left, fit.left);
    EXPECT_EQ(placed.top, fit.top);
    EXPECT_EQ(placed.width, Designed.width);
    EXPECT_EQ(placed.height, Designed.height);
}

INSTANTIATE_TEST_SUITE_P(Areas, WindowPlacement, testing::ValuesIn(Fits), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
});

} // namespace
