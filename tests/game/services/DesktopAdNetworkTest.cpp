/*
 * Runs the game's ad manager on the desktop ad network and checks both what the player would see
 * and what the game is told. The tests step the engine by hand in 60 Hz frames: a request goes in,
 * the network answers some frames later, and the outcome is read from log lines, the network's
 * state and the names the callbacks record. Waits are therefore counted in frames, not in
 * wall-clock time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestDir.h"
#include "engine/Modules.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/Application.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/services/AdsManager.h"
#include "game/services/DesktopAdNetwork.h"
#include "game/services/GameSettings.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Keeps the calls in arrival order, so one comparison of the list checks that a callback came,
// that it came once and that it came in its turn.
struct Callbacks : Object {
    std::vector<std::string> seen;
    void Closed() { seen.push_back("closed"); }
    void Rewarded() { seen.push_back("rewarded"); }
    void Finished() { seen.push_back("finished"); }
};

// The game's manager on the desktop network, tapped by pointer events as a player taps.
class DesktopAdsTest : public ::testing::Test {
protected:
    // The network is installed before the manager is created, and the closing step runs the
    // manager's first frame against it. Every test thus begins with start-up behind it and one
    // frame already on the clock.
    void SetUp() override {
        Log::muteStderr = true;
        Application::SetDataPath(VORREL_SOURCE_DIR "/assets");
        Application::SetPersistentDataPath(dir.path());
        InstallEngineModules(eng);
        auto desktop = std::make_unique<DesktopAdNetwork>();
        // Taken before the move, which leaves the unique_ptr empty. AdMediation owns the network
        // from then on, so this pointer only observes it.
        network = desktop.get();
        AdMediation::SetAgent(std::move(desktop));
        manager = SceneObject::Create("AdsManager")->AddComponent<AdsManager>();
        eng.Step(kDt);
    }
    void TearDown() override { Log::muteStderr = false; }
    // Rounds to the nearest whole frame: 0.4 s gives 24 steps. Without the added half, a quotient
    // landing just under 24 would be cut to 23.
    void Seconds(float s) {
        for (int i = 0; i < int(s / kDt + 0.5f); ++i) eng.Step(kDt);
    }
    // Press and release over the middle of the widget, a frame apart.
    void Tap(Component* widget) {
        // A failed ASSERT leaves only this helper, not the calling test, which carries on after
        // the failure is recorded.
        ASSERT_NE(widget, nullptr);
        glm::vec3 c[4];
        widget->GetComponent<RectTransform>()->GetWorldCorners(c);
        // Corners 0 and 2 lie diagonally opposite, so their average is the centre: (100, 50) and
        // (200, 90) give (150, 70).
        glm::vec2 at = (glm::vec2(c[0]) + glm::vec2(c[2])) * 0.5f;
        Input::Queue({PointerEventType::Down, at, 0});
        eng.Step(kDt);
        Input::Queue({PointerEventType::Up, at, 0});
        eng.Step(kDt);
    }

    // Members are destroyed in reverse order, so the engine goes while its data directory still
    // exists. The log capture is built with the fixture, before SetUp, and so holds the start-up
    // lines too.
    TestDir dir;
    Engine eng;
    LogCapture log;
    DesktopAdNetwork* network = nullptr;
    AdsManager* manager = nullptr;
    Callbacks cb;
};

TEST_F(DesktopAdsTest, StartsAndPreloadsAnInterstitialAfterAShortDelay) {
    EXPECT_TRUE(log.Has(LogLevel::Info, "ad network: desktop network started"));
    EXPECT_FALSE(network->IsInterstitialReady());
    // With the frame from SetUp, 31 frames are not enough for the load and 55 are, which places
    // the delay between about 0.5 and 0.9 s.
    Seconds(0.5f);
    EXPECT_FALSE(network->IsInterstitialReady());
    Seconds(0.4f);
    EXPECT_TRUE(network->IsInterstitialReady());
    EXPECT_TRUE(network->IsRewardedVideoAvailable());
    EXPECT_EQ(log.Count(LogLevel::Info, "kelvane-script: I got InterstitialAdReadyEvent"), 1);
    for (auto& l : log.lines()) EXPECT_EQ(l.text.find(manager->androidAppKey), std::string::npos) << l.text;
}

TEST_F(DesktopAdsTest, InterstitialCoversTheScreenAndClosesByATapAfterTheCountdown) {
    Seconds(1);
    ASSERT_TRUE(manager->RequestInterstial({&cb, &Callbacks::Finished}));
    eng.Step(kDt);  // the frame of the request (asked between frames here)
    EXPECT_FALSE(network->fullScreenShown()) << "it opens in a later frame";
    eng.Step(kDt);
    ASSERT_TRUE(network->fullScreenShown());
    EXPECT_EQ(manager->interstitialVideos.playState, AdsManager::InterstitalVideos::PlayState::Playing);
    Seconds(1);
    Tap(network->closeButton());  // still counting down: the tap does nothing
    EXPECT_TRUE(network->fullScreenShown());
    // One second, two tap frames and these 132 frames make 194, about 3.2 s since the ad was seen
    // open.
    Seconds(2.2f);
    ASSERT_TRUE(network->closeEnabled());
    Tap(network->closeButton());
    EXPECT_FALSE(network->fullScreenShown());
    eng.Step(kDt);
    EXPECT_EQ(cb.seen, std::vector<std::string>{"finished"});
    EXPECT_EQ(manager->interstitialVideos.playState, AdsManager::InterstitalVideos::PlayState::NotPlaying);
    Seconds(1);
    EXPECT_TRUE(network->IsInterstitialReady()) << "the next one is preloaded";
    // Still one entry: the arrival of the preloaded ad must not call the finished callback again.
    EXPECT_EQ(cb.seen.size(), 1u);
}

TEST_F(DesktopAdsTest, RewardedVideoGrantsItsRewardAtTheEndThenCloses) {
    Seconds(1);
    ASSERT_TRUE(manager->RequestRewardedAd({&cb, &Callbacks::Closed}, {&cb, &Callbacks::Rewarded}));
    EXPECT_TRUE(log.Has(LogLevel::Info, "Rewarded video placement: reward_name:Coins & reward_value:25 "));
    Seconds(2);
    ASSERT_TRUE(network->fullScreenShown());
    EXPECT_TRUE(cb.seen.empty());
    // The reward must come from the video reaching its end, between 2 and 5.2 s after the request,
    // and not from the tap that closes it.
    Seconds(3.2f);
    EXPECT_EQ(cb.seen, std::vector<std::string>{"rewarded"});
    Tap(network->closeButton());
    eng.Step(kDt);
    EXPECT_EQ(cb.seen, (std::vector<std::string>{"rewarded", "closed"}));
    EXPECT_FALSE(network->IsRewardedVideoAvailable());
    Seconds(1);
    EXPECT_TRUE(network->IsRewardedVideoAvailable()) << "the network loads the next video itself";
}

TEST_F(DesktopAdsTest, BannerStripAtTheBottomTakesTapsAndADestroyedLoadNeverShows) {
    manager->ShowBanner();
    manager->HideBanner();  // before the load came back
    // Longer than the one second that is enough for the banner load below, so a late arrival would
    // have shown itself by now.
    Seconds(1.5f);
    EXPECT_FALSE(network->bannerShown());
    EXPECT_FALSE(log.Has(LogLevel::Error, "We didn't request a banner"));

    manager->ShowBanner();
    Seconds(1);
    ASSERT_TRUE(network->bannerShown());
    EXPECT_EQ(manager->GetBannerState(), AdsManager::BannerState::ActiveBanner);
    Component* strip = network->closeButton();  // none: no full-screen ad
    EXPECT_EQ(strip, nullptr);
    engine::Graphic* top = EventSystem::RaycastTop({270, 20});
    ASSERT_NE(top, nullptr) << "the strip lies along the bottom edge";
    Tap(top);
    eng.Step(kDt);
    EXPECT_EQ(log.Count(LogLevel::Info, "kelvane-script: I got BannerAdClickedEvent"), 1);
    manager->HideBanner();
    EXPECT_FALSE(network->bannerShown());
}

TEST_F(DesktopAdsTest, FailedLoadsAndEarlyShowsArriveAsEventsToo) {
    Seconds(1);
    ASSERT_TRUE(manager->RequestInterstial({&cb, &Callbacks::Finished}));
    eng.Step(kDt);
    Seconds(3.1f);
    network->FailNextLoad();  // the preload that follows the close
    Tap(network->closeButton());
    Seconds(1);
    EXPECT_TRUE(log.Has(LogLevel::Info, "kelvane-script: I got InterstitialAdLoadFailedEvent, code: 3, description : no fill"));
    // The failed preload left nothing to show, so the request is refused at once through its
    // return value.
    EXPECT_FALSE(manager->RequestInterstial({&cb, &Callbacks::Finished}));
    EXPECT_TRUE(log.Has(LogLevel::Error, "interstiatial failed"));

    // Goes straight to the network, past the manager's own checks, so that the unknown placement
    // is the network's to reject.
    network->ShowRewardedVideo("Elsewhere");
    eng.Step(kDt);
    eng.Step(kDt);
    EXPECT_TRUE(log.Has(LogLevel::Info, "I got RewardedVideoAdShowFailedEvent, code :  5, description : unknown placement"));
}

TEST_F(DesktopAdsTest, PausedNetworkHoldsItsEvents) {
    eng.NotifyPause(true);
    Seconds(2);
    EXPECT_FALSE(network->IsInterstitialReady());
    eng.NotifyPause(false);
    // One frame is far too short for a fresh load, so the load ran its course during the pause and
    // only its event was held back.
    eng.Step(kDt);
    EXPECT_TRUE(network->IsInterstitialReady());
}

}  // namespace
