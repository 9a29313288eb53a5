#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/services/AdMediation.h"

class DesktopAdView;

// The ad network on desktop, behaving as a real one does from the game's side: loads complete (or
// fail) a short real-time delay after the request, every event arrives on the main thread in a
// later frame, an interstitial or a rewarded video covers the screen with a close button that
// takes taps after a short countdown, and a banner is a strip at the bottom. Its screens are our
// own house ads. It lives in a persistent object of its own (made on first use, gone with the run).
class DesktopAdNetwork : public AdMediationAgent {
public:
    struct Options {
        float loadSeconds = 0.8f;          // real time from a load request to its outcome
        float interstitialCountdown = 3;   // seconds before an interstitial can be closed
        float rewardedSeconds = 5;         // a rewarded video's length; the reward comes at its end
        AdPlacement reward{"Coins", 25};   // of the rewarded placement
    };

    DesktopAdNetwork();
    explicit DesktopAdNetwork(Options options);
    ~DesktopAdNetwork() override;

    void Init(const std::string& appKey) override;
    void OnApplicationPause(bool isPaused) override;
    void LoadBanner(AdBannerSize size, AdBannerPosition position) override;
    void DestroyBanner() override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() override { return interstitialReady_; }
    void ShowInterstitial() override { ShowInterstitial(std::string()); }
    void ShowInterstitial(const std::string& placementName) override;
    bool IsRewardedVideoAvailable() override { return rewardedReady_; }
    std::optional<AdPlacement> GetPlacementInfo(const std::string& placementName) override;
    void ShowRewardedVideo(const std::string& placementName) override;

    // The next load of any kind fails with "no fill" (to see the failure paths).
    void FailNextLoad() { failNextLoad_ = true; }

    // What is on screen.
    bool bannerShown() const;
    bool fullScreenShown() const;
    // The close button of the full-screen ad (null when none shows) and whether it takes taps yet.
    engine::Button* closeButton() const;
    bool closeEnabled() const;

    // Internal, for the view: delivers the events that are due, updates the countdown; taps.
    void Pump();
    void ViewGone();
    void OnCloseTapped();
    void OnCreativeTapped();
    void OnBannerTapped();

    static constexpr const char* rewardedPlacement = "DefaultRewardedVideo";

private:
    enum class Screen { None, Interstitial, Rewarded };
    struct Pending {
        double due;     // unscaled time
        int64_t frame;  // queued in this frame: delivered in a later one
        std::function<void()> deliver;
    };

    DesktopAdView& View();
    void Later(double delay, std::function<void()> deliver);
    // Reports a fill or, for a failed or refused load, calls failed with the error.
    void Load(std::function<void()> filled, std::function<void(AdError)> failed);
    void LoadRewarded();
    void OpenScreen(Screen kind);
    void UpdateScreen();
    void SetCloseEnabled(bool on);
    void CloseScreen();
    void ResetRun();

    Options options_;
    engine::Ref<DesktopAdView> view_;
    bool hadView_ = false;
    std::vector<Pending> pending_;
    bool initialized_ = false;
    bool paused_ = false;
    bool failNextLoad_ = false;
    bool interstitialReady_ = false;
    bool rewardedReady_ = false;
    uint32_t bannerRequest_ = 0;  // a destroyed banner's late load is dropped
    Screen screen_ = Screen::None;
    double screenOpenedAt_ = 0;
    bool rewardGiven_ = false;
};

// The desktop network's object: its frame pump and its screens (a top canvas built on first use).
class DesktopAdView : public engine::Component {
public:
    DesktopAdNetwork* network = nullptr;

    void Update() override;
    void OnDestroy() override;

    // Builds the canvas and the two screens the first time they are needed.
    void EnsureScreens();
    engine::Ref<engine::SceneObject> banner;
    engine::Ref<engine::SceneObject> fullScreen;
    engine::Ref<engine::Image> card;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> body;
    engine::Ref<engine::Text> countdown;
    engine::Ref<engine::Image> playback;  // the rewarded video's progress strip
    engine::Ref<engine::Button> close;
    engine::Ref<engine::Text> closeLabel;
    engine::Ref<engine::Button> creative;
    engine::Ref<engine::Button> bannerButton;
};
