// The FeedbackSandbox in a real window under Xvfb: a tap on "Interstitial" covers the screen with
// the desktop network's ad (its blue card), and a tap on its close button after the countdown
// brings the sandbox back.
#include <gtest/gtest.h>

#include "tests/WindowRun.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <stb_image.h>

namespace {

// Pixels (every 3rd) of the interstitial card's blue.
int CardPixels(const std::string& png) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
    if (!px) return -1;
    int count = 0;
    for (int y = 0; y < h; y += 3)
        for (int x = 0; x < w; x += 3) {
            unsigned char* p = px + (size_t(y) * size_t(w) + size_t(x)) * 3;
            count += std::abs(p[0] - 46) < 14 && std::abs(p[1] - 107) < 14 && std::abs(p[2] - 214) < 14;
        }
    stbi_image_free(px);
    return count;
}

int Shoot(const std::string& png, const std::string& args) {
    std::remove(png.c_str());
    std::string data = std::string(VORREL_BINARY_DIR) + "/feedback_shot_data";
    return std::system(("rm -rf " + data + " && ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x1024x24' " +
                        std::string(VORREL_FEEDBACK_SHOT) + " --data-dir " + data + " --screenshot " + png + " " + args +
                        " 2>/dev/null")
                           .c_str());
}

TEST(FeedbackSandboxWindow, InterstitialCoversTheScreenUntilItsCloseIsTapped) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    std::string shown = std::string(VORREL_BINARY_DIR) + "/feedback_interstitial.png";
    std::string closed = std::string(VORREL_BINARY_DIR) + "/feedback_closed.png";
    int rc = Shoot(shown, "--tap Interstitial@1.5 --at 2.6");
    if (vorrel_test::NoWindowHere(rc)) GTEST_SKIP() << "no X display or GL context under xvfb-run";
    ASSERT_EQ(rc, 0) << "the windowed run failed (status " << rc << ")";
    ASSERT_EQ(Shoot(closed, "--tap Interstitial@1.5 --tap Close@5 --at 5.6"), 0);
    // The card is 860 x 1200 of 1080 x 1920: over a third of the screen.
    EXPECT_GT(CardPixels(shown), 540 * 960 / 9 / 3) << shown;
    EXPECT_LT(CardPixels(closed), 100) << closed;
}

}  // namespace
