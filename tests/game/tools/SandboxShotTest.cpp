// The DrawSandbox in a real window under Xvfb: a loop drawn by the pointer shows as the dark line
// while the button is held and as the orange extruded solid after the release.
#include <gtest/gtest.h>

#include "tests/WindowRun.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>

#include <stb_image.h>

namespace {

// Pixels (sampled every 3, rows from the top) that pass the test.
template <class F>
int Count(const std::string& png, int fromRow, int toRow, F&& pass) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
    if (!px) return -1;
    int count = 0;
    for (int y = fromRow; y < std::min(h, toRow); y += 3)
        for (int x = 0; x < w; x += 3) {
            unsigned char* p = px + (size_t(y) * size_t(w) + size_t(x)) * 3;
            count += pass(int(p[0]), int(p[1]), int(p[2]));
        }
    stbi_image_free(px);
    return count;
}
// The stroke's unlit #1F3B73.
bool StrokeBlue(int r, int g, int b) { return std::abs(r - 0x1F) <= 12 && std::abs(g - 0x3B) <= 12 && std::abs(b - 0x73) <= 12; }
// The solid's orange #E8833A in any light: red over green over blue. The floor is green, the sky blue.
bool Warm(int r, int g, int b) { return r > g && g > b && r - b > 25; }

int Shoot(const std::string& png, const char* args) {
    std::remove(png.c_str());
    return std::system(("ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x1024x24' " + std::string(VORREL_SANDBOX_SHOT) +
                        " --screenshot " + png + " " + args + " 2>/dev/null")
                           .c_str());
}

TEST(DrawSandboxWindow, TheLineWhileDrawingAndTheSolidAfterwards) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    std::string line = std::string(VORREL_BINARY_DIR) + "/draw_line.png";
    std::string solid = std::string(VORREL_BINARY_DIR) + "/draw_solid.png";
    int rc = Shoot(line, "--hold --at 1.4");
    if (vorrel_test::NoWindowHere(rc)) GTEST_SKIP() << "no X display or GL context under xvfb-run";
    ASSERT_EQ(rc, 0) << "the windowed run failed (status " << rc << ")";
    ASSERT_EQ(Shoot(solid, "--at 2"), 0);
    // Below the crates (rows 420..800 of 960) the drawing is all there is besides the floor.
    EXPECT_GT(Count(line, 420, 800, StrokeBlue), 300) << line;
    EXPECT_EQ(Count(line, 420, 800, Warm), 0) << line;
    EXPECT_EQ(Count(solid, 420, 800, StrokeBlue), 0) << solid;  // the line is gone after the release
    EXPECT_GT(Count(solid, 420, 800, Warm), 1000) << solid;
}

}  // namespace
