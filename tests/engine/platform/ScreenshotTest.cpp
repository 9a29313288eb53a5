// Runs the sandbox scene through the real main loop: headless, and in a window under Xvfb with a
// screenshot whose pixels are checked.
#include <gtest/gtest.h>

#include "tests/WindowRun.h"

#include <array>
#include <cstdlib>
#include <set>
#include <string>

#include <stb_image.h>

namespace {

int RunDriver(const std::string& args) { return std::system((std::string(VORREL_SCENE_DRIVER) + " " + args).c_str()); }

TEST(Platform, SandboxRunsHeadless) {
    EXPECT_EQ(RunDriver("--scene Sandbox --headless --frames 120 2>/dev/null"), 0);
}

TEST(Platform, SandboxScreenshotUnderXvfb) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    std::string png = std::string(VORREL_BINARY_DIR) + "/sandbox_shot.png";
    std::remove(png.c_str());
    // Leak checks off for the window run only: libdbus and the dlopen'ed Mesa driver leak at exit.
    int rc = std::system(("ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x1024x24' " +
                          std::string(VORREL_SCENE_DRIVER) +
                          " --scene Sandbox --size 540x960 --screenshot " + png + " --at 1 2>/dev/null")
                             .c_str());
    if (vorrel_test::NoWindowHere(rc)) GTEST_SKIP() << "no X display or GL context under xvfb-run";
    ASSERT_EQ(rc, 0) << "the windowed run failed (status " << rc << ")";
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << "no PNG at " << png;
    ASSERT_EQ(w, 540);
    ASSERT_EQ(h, 960);
    auto at = [&](int x, int yFromTop) {
        unsigned char* p = px + (size_t(yFromTop) * size_t(w) + size_t(x)) * 3;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    std::set<int> colours;
    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w; x += 7) {
            auto c = at(x, y);
            colours.insert((c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3));
        }
    EXPECT_GT(colours.size(), 50u) << "the frame looks blank";
    // Probes (canvas scale 0.5 at 540x960): the bar's orange fill, its dark remainder, the green
    // button, and the lit floor near the bottom left.
    struct Probe {
        int x, y;
        std::array<int, 3> rgb;
        int tolerance;
    } probes[] = {
        {150, 145, {255, 140, 26}, 12},
        {420, 145, {48, 48, 48}, 12},
        {200, 870, {46, 158, 79}, 12},
        {40, 800, {0x7a, 0x9c, 0x66}, 40},
    };
    for (auto& p : probes) {
        auto c = at(p.x, p.y);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(c[size_t(i)], p.rgb[size_t(i)], p.tolerance) << "pixel " << p.x << "," << p.y << " channel " << i;
    }
    stbi_image_free(px);
}

}  // namespace
