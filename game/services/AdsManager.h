#pragma once
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "game/core/DelegateHandler.h"
#include "game/core/KelvaneSingleton.h"
#include "game/services/AdMediation.h"

// The game's ads: starts the ad network one routine step after it is created, keeps an
// interstitial preloaded, forwards pause and resume, and offers a bottom banner, interstitial
// videos and rewarded videos, each behind a small state machine of its own. One per app run,
// placed in the logo scene. Failures are log lines; a request that returns false keeps no
// callback, and every callback runs at most once per shown ad.
class AdsManager : public KelvaneSingleton<AdsManager> {
public:
    enum class BannerState : int { InvalidState = 0, CanRequest = 1, RequestInProgress = 2, ActiveBanner = 3 };

    // Callbacks: a receiver and one of its operations (or a plain function); skipped once the
    // receiver is gone.
    using OnAdClosed = CallbackGenerics::DelegateHandler<>;
    using OnAdRewarded = CallbackGenerics::DelegateHandler<>;
    using OnInterstitalVideoFinished = CallbackGenerics::DelegateHandler<>;

    class IAdImplementation {
    public:
        virtual ~IAdImplementation() = default;
        // Subscribes the handlers to the network's events.
        virtual void RegisterCallbacks() = 0;

    protected:
        std::vector<AdSubscription> subscriptions_;
    };

    class BannerAd : public IAdImplementation {
    public:
        BannerState bannerState = BannerState::InvalidState;

        void RegisterCallbacks() override;
        void SetState(BannerState newState) { bannerState = newState; }
        void LoadBanner();
        void DestroyBanner();

        void BannerAdLoadedEvent();
        void BannerAdLoadFailedEvent(const AdError& error);
        void BannerAdClickedEvent();
        void BannerAdScreenPresentedEvent();
        void BannerAdScreenDismissedEvent();
        void BannerAdLeftApplicationEvent();
    };

    class InterstitalVideos : public IAdImplementation {
    public:
        enum class PlayState : int { NotInitialized = -1, NotPlaying = 0, WillPlay = 1, Playing = 2 };

        PlayState playState = PlayState::NotInitialized;
        OnInterstitalVideoFinished videoResultCallback;

        void RegisterCallbacks() override;
        // Entering NotPlaying clears the callback and loads the next interstitial.
        void SetPlayState(PlayState newState);
        // True when the interstitial is being shown; adStateCallback then runs once when it closes
        // or fails to show. An empty placement shows the default one.
        bool ShowInterstitialAd(OnInterstitalVideoFinished adStateCallback, const std::string& placementName = {});

        void InterstitialAdReadyEvent();
        void InterstitialAdLoadFailedEvent(const AdError& error);
        void InterstitialAdShowSucceededEvent();
        void InterstitialAdShowFailedEvent(const AdError& error);
        void InterstitialAdClickedEvent();
        void InterstitialAdOpenedEvent();
        void InterstitialAdClosedEvent();
        void InterstitialAdReadyDemandOnlyEvent(const std::string& instanceId);
        void InterstitialAdLoadFailedDemandOnlyEvent(const std::string& instanceId, const AdError& error);
        void InterstitialAdShowFailedDemandOnlyEvent(const std::string& instanceId, const AdError& error);
        void InterstitialAdClickedDemandOnlyEvent(const std::string& instanceId);
        void InterstitialAdOpenedDemandOnlyEvent(const std::string& instanceId);
        void InterstitialAdClosedDemandOnlyEvent(const std::string& instanceId);
    };

    class RewardedAds : public IAdImplementation {
    public:
        enum class PlayState : int { NotPlaying = 0, WillPlay = 1, Playing = 2 };

        static constexpr const char* rewardedVideoPlacement = "DefaultRewardedVideo";
        PlayState playState = PlayState::NotPlaying;
        OnAdClosed adClosedCallback;
        OnAdRewarded adRewardedCallback;

        void RegisterCallbacks() override;
        void SetPlayState(PlayState newState);
        // True when the video is being shown: the reward and the close callbacks then run at most
        // once each, in whichever order the network reports them.
        bool RequestRewardedAdd(OnAdClosed i_adClosedCallback, OnAdRewarded i_adRewardedCallback);

        void RewardedVideoAdOpenedEvent();
        void RewardedVideoAdRewardedEvent(const AdPlacement& placement);
        void RewardedVideoAdClosedEvent();
        void RewardedVideoAdShowFailedEvent(const AdError& error);
    };

    // The network's application key, from the settings when the manager is made. Never logged.
    const std::string androidAppKey;
    BannerAd bannerAd;
    RewardedAds rewardedAd;
    InterstitalVideos interstitialVideos;

    AdsManager();

    void ShowBanner() { bannerAd.LoadBanner(); }
    void HideBanner() { bannerAd.DestroyBanner(); }
    BannerState GetBannerState() const { return bannerAd.bannerState; }
    bool RequestRewardedAd(OnAdClosed adClosedCallback, OnAdRewarded adRewardedCallback) {
        return rewardedAd.RequestRewardedAdd(adClosedCallback, adRewardedCallback);
    }
    bool RequestInterstial(OnInterstitalVideoFinished OnVideoFinished) {
        return interstitialVideos.ShowInterstitialAd(OnVideoFinished);
    }

    // Starts the network with the key and subscribes the three kinds. Without a valid key the
    // network is not started and every request is refused.
    void Initialize();

    void OnApplicationPause(bool isPaused) override;

    // Enumerator names, as the log lines print them.
    static const char* Name(BannerState s);
    static const char* Name(InterstitalVideos::PlayState s);
    static const char* Name(RewardedAds::PlayState s);

protected:
    void OnAwake() override;

private:
    engine::Routine DelayInit();
};
