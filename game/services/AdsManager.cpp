/*
 * Turns the ad network's events into state changes and callbacks for the banner, the interstitials
 * and the rewarded videos. OnAwake leads through DelayInit to Initialize, which starts the network
 * and then lets each kind subscribe its handlers. A request checks the state, moves it forward and
 * calls the network; the answer arrives later as an event, whose handler moves the state on and,
 * for videos, runs the caller's callback. The three kinds share the agent but no state, so a
 * banner and a video do not block each other here.
 */
#include "game/services/AdsManager.h"

#include <string_view>

#include "engine/core/Log.h"
#include "game/services/GameSettings.h"

using engine::Log;
using Banner = AdsManager::BannerState;
using InterstitialState = AdsManager::InterstitalVideos::PlayState;
using RewardedState = AdsManager::RewardedAds::PlayState;

namespace {

constexpr const char* kPrefix = "kelvane-script: ";
// Shared by the interstitial and the rewarded state machines. It is only logged; the change to
// Playing still takes place.
constexpr const char* kWeirdPlaying = "Going into playing without being in WillPlay. Weird logic, debug";

// Code 7 with the text "no fill" gives "7, description : no fill".
std::string Describe(const AdError& e) { return std::to_string(e.code) + ", description : " + e.description; }

void Got(std::string_view what) { Log::Info(std::string(kPrefix) + "I got " + std::string(what)); }

// Looked up at each call, not stored. Subscriptions belong to the agent that was current in
// RegisterCallbacks, so an agent set after that gets the calls but has none of these handlers.
AdMediationAgent& Sdk() { return AdMediation::Agent(); }

}  // namespace

// The switch has no default, so a compiler that checks enum switches can point out a new
// enumerator without a name. The "?" is for values outside the enum.
const char* AdsManager::Name(BannerState s) {
    switch (s) {
        case Banner::InvalidState: return "InvalidState";
        case Banner::CanRequest: return "CanRequest";
        case Banner::RequestInProgress: return "RequestInProgress";
        case Banner::ActiveBanner: return "ActiveBanner";
    }
    return "?";
}

const char* AdsManager::Name(InterstitalVideos::PlayState s) {
    switch (s) {
        case InterstitialState::NotInitialized: return "NotInitialized";
        case InterstitialState::NotPlaying: return "NotPlaying";
        case InterstitialState::WillPlay: return "WillPlay";
        case InterstitialState::Playing: return "Playing";
    }
    return "?";
}

const char* AdsManager::Name(RewardedAds::PlayState s) {
    switch (s) {
        case RewardedState::NotPlaying: return "NotPlaying";
        case RewardedState::WillPlay: return "WillPlay";
        case RewardedState::Playing: return "Playing";
    }
    return "?";
}

// ---- manager

AdsManager::AdsManager() : androidAppKey(GameSettings::Get().adAppKey) {}

void AdsManager::OnAwake() { StartRoutine(DelayInit()); }

engine::Routine AdsManager::DelayInit() {
    co_await engine::NextFrame();  // out of the creation call
    Initialize();
}

// Returning early leaves the banner in InvalidState and the interstitial in NotInitialized, and
// both refuse requests in those states. The rewarded kind starts in NotPlaying, so there the
// refusal comes from the network's availability answer.
void AdsManager::Initialize() {
    if (!GameSettings::IsValidAdAppKey(androidAppKey)) {
        Log::Error("ads: no valid application key (adAppKey) in the settings; the ad network is not started");
        return;
    }
    // Init comes before the subscriptions because registering the interstitial already asks the
    // network for a load. No event is missed in between, since a network delivers its events in
    // later frames.
    Sdk().Init(androidAppKey);
    rewardedAd.RegisterCallbacks();
    bannerAd.RegisterCallbacks();
    interstitialVideos.RegisterCallbacks();
}

void AdsManager::OnApplicationPause(bool isPaused) {
    Log::Info(std::string(kPrefix) + "OnApplicationPause = " + (isPaused ? "True" : "False"));
    // Forwarded even when Initialize stopped for lack of a key, so an agent can get this call
    // without Init.
    Sdk().OnApplicationPause(isPaused);
}

// ---- banner

void AdsManager::BannerAd::RegisterCallbacks() {
    auto& e = Sdk().banner;
    // The handlers capture this; the subscriptions are members of the same object and end with it,
    // so no event reaches a destroyed banner.
    subscriptions_.push_back(e.loaded.Subscribe([this] { BannerAdLoadedEvent(); }));
    subscriptions_.push_back(e.loadFailed.Subscribe([this](AdError err) { BannerAdLoadFailedEvent(err); }));
    subscriptions_.push_back(e.clicked.Subscribe([this] { BannerAdClickedEvent(); }));
    subscriptions_.push_back(e.screenPresented.Subscribe([this] { BannerAdScreenPresentedEvent(); }));
    subscriptions_.push_back(e.screenDismissed.Subscribe([this] { BannerAdScreenDismissedEvent(); }));
    subscriptions_.push_back(e.leftApplication.Subscribe([this] { BannerAdLeftApplicationEvent(); }));
    // Opens the banner for requests: LoadBanner accepts no state but CanRequest.
    SetState(Banner::CanRequest);
}

void AdsManager::BannerAd::LoadBanner() {
    if (bannerState != Banner::CanRequest) {
        Log::Error(std::string("LoadBanner:: Cannot request a banner, state = ") + Name(bannerState));
        return;
    }
    // Set before the network call, because the loaded and failed handlers accept an answer only in
    // RequestInProgress. A second LoadBanner is refused until that answer comes or DestroyBanner
    // resets the state.
    SetState(Banner::RequestInProgress);
    Sdk().LoadBanner(AdBannerSize::Standard, AdBannerPosition::Bottom);
}

void AdsManager::BannerAd::DestroyBanner() {
    // Only a warning: the call goes on, so it can also drop a request that is still in progress.
    if (bannerState != Banner::ActiveBanner) Log::Warning("Not showing a banner?");
    SetState(Banner::CanRequest);
    Sdk().DestroyBanner();
}

void AdsManager::BannerAd::BannerAdLoadedEvent() {
    Got("BannerAdLoadedEvent");
    if (bannerState == Banner::RequestInProgress) {
        SetState(Banner::ActiveBanner);
        return;
    }
    // Reached, for example, when DestroyBanner was called while the load was running: the state is
    // CanRequest by the time the banner arrives. The network shows a loaded banner by itself, so
    // it has to be taken down here.
    Log::Error("BannerAdLoadedEvent:: We didn't request a banner");
    DestroyBanner();
}

void AdsManager::BannerAd::BannerAdLoadFailedEvent(const AdError& error) {
    Log::Error(std::string(kPrefix) + "I got BannerAdLoadFailedEvent, code: " + Describe(error));
    // A failed load makes the banner requestable again, but nothing here retries; the next attempt
    // needs a new LoadBanner call.
    if (bannerState == Banner::RequestInProgress)
        SetState(Banner::CanRequest);
    else
        Log::Error("BannerAdLoadFailedEvent:: We didn't request a banner");
}

// This event and the three below are logged and leave bannerState alone.
void AdsManager::BannerAd::BannerAdClickedEvent() { Got("BannerAdClickedEvent"); }
void AdsManager::BannerAd::BannerAdScreenPresentedEvent() { Got("BannerAdScreenPresentedEvent"); }
void AdsManager::BannerAd::BannerAdScreenDismissedEvent() { Got("BannerAdScreenDismissedEvent"); }
void AdsManager::BannerAd::BannerAdLeftApplicationEvent() { Got("BannerAdLeftApplicationEvent"); }

// ---- interstitial

void AdsManager::InterstitalVideos::SetPlayState(PlayState newState) {
    // Setting the same state again does nothing, so a repeated NotPlaying does not start a second
    // load.
    if (newState == playState) return;
    Log::Info(std::string(kPrefix) + "Interstitial state changed to: " + Name(newState));
    if (newState == InterstitialState::Playing && playState != InterstitialState::WillPlay) Log::Error(kWeirdPlaying);
    // Each way back to NotPlaying passes here, so the used callback is dropped and the next video
    // is requested in one place. Handlers must therefore run the callback before they set this
    // state.
    if (newState == InterstitialState::NotPlaying) {
        videoResultCallback = {};
        Sdk().LoadInterstitial();
    }
    playState = newState;
}

void AdsManager::InterstitalVideos::RegisterCallbacks() {
    // NotInitialized doubles as the "not yet subscribed" mark. A second subscription would make
    // each event run its handler twice.
    if (playState != InterstitialState::NotInitialized) {
        Log::Error("Multiple calls to Registercallbacks?");
        return;
    }
    auto& e = Sdk().interstitial;
    auto& s = subscriptions_;
    s.push_back(e.ready.Subscribe([this] { InterstitialAdReadyEvent(); }));
    s.push_back(e.loadFailed.Subscribe([this](AdError err) { InterstitialAdLoadFailedEvent(err); }));
    s.push_back(e.showSucceeded.Subscribe([this] { InterstitialAdShowSucceededEvent(); }));
    s.push_back(e.showFailed.Subscribe([this](AdError err) { InterstitialAdShowFailedEvent(err); }));
    s.push_back(e.clicked.Subscribe([this] { InterstitialAdClickedEvent(); }));
    s.push_back(e.opened.Subscribe([this] { InterstitialAdOpenedEvent(); }));
    s.push_back(e.closed.Subscribe([this] { InterstitialAdClosedEvent(); }));
    // The "demand only" handlers just log the instance; they neither change playState nor run the
    // callback.
    s.push_back(e.readyDemandOnly.Subscribe([this](std::string id) { InterstitialAdReadyDemandOnlyEvent(id); }));
    s.push_back(e.loadFailedDemandOnly.Subscribe(
        [this](std::string id, AdError err) { InterstitialAdLoadFailedDemandOnlyEvent(id, err); }));
    s.push_back(e.showFailedDemandOnly.Subscribe(
        [this](std::string id, AdError err) { InterstitialAdShowFailedDemandOnlyEvent(id, err); }));
    s.push_back(e.clickedDemandOnly.Subscribe([this](std::string id) { InterstitialAdClickedDemandOnlyEvent(id); }));
    s.push_back(e.openedDemandOnly.Subscribe([this](std::string id) { InterstitialAdOpenedDemandOnlyEvent(id); }));
    s.push_back(e.closedDemandOnly.Subscribe([this](std::string id) { InterstitialAdClosedDemandOnlyEvent(id); }));
    // A real change from NotInitialized, so it also starts the first interstitial load.
    SetPlayState(InterstitialState::NotPlaying);
}

bool AdsManager::InterstitalVideos::ShowInterstitialAd(OnInterstitalVideoFinished adStateCallback,
                                                       const std::string& placementName) {
    // Both refusals come before the callback is stored, so after false the caller's callback will
    // not run.
    if (!Sdk().IsInterstitialReady()) {
        Log::Error("interstiatial failed");
        return false;
    }
    if (playState != InterstitialState::NotPlaying) {
        Log::Error(std::string("ShowInterstitialAd:: Cannot show an interstitial, playState = ") + Name(playState));
        return false;
    }
    // WillPlay must be set before the show call: the opened event then moves to Playing without
    // the error line, and another request is refused in the meantime.
    SetPlayState(InterstitialState::WillPlay);
    videoResultCallback = adStateCallback;
    if (placementName.empty())
        Sdk().ShowInterstitial();
    else
        Sdk().ShowInterstitial(placementName);
    return true;
}

// No flag is kept here, because ShowInterstitialAd asks the network itself whether a video is
// ready.
void AdsManager::InterstitalVideos::InterstitialAdReadyEvent() { Got("InterstitialAdReadyEvent"); }

void AdsManager::InterstitalVideos::InterstitialAdLoadFailedEvent(const AdError& error) {
    Got("InterstitialAdLoadFailedEvent, code: " + Describe(error));
}

// Playing is entered on the opened event, not on this one.
void AdsManager::InterstitalVideos::InterstitialAdShowSucceededEvent() { Got("InterstitialAdShowSucceededEvent"); }

void AdsManager::InterstitalVideos::InterstitialAdShowFailedEvent(const AdError& error) {
    Got("InterstitialAdShowFailedEvent, code :  " + Describe(error));
    // The callback takes no arguments, so the caller cannot tell a failed show from a closed
    // video. It runs before the state change, which would clear it.
    if (auto cb = videoResultCallback) cb();
    SetPlayState(InterstitialState::NotPlaying);
}

void AdsManager::InterstitalVideos::InterstitialAdClickedEvent() { Got("InterstitialAdClickedEvent"); }

void AdsManager::InterstitalVideos::InterstitialAdOpenedEvent() {
    Got("InterstitialAdOpenedEvent");
    SetPlayState(InterstitialState::Playing);
}

void AdsManager::InterstitalVideos::InterstitialAdClosedEvent() {
    Got("InterstitialAdClosedEvent");
    // playState has not yet returned to NotPlaying while the callback runs, so a request for
    // another interstitial made inside it returns false. The state change that follows clears the
    // callback, and a second closed event finds none to run.
    if (auto cb = videoResultCallback) cb();
    SetPlayState(InterstitialState::NotPlaying);
}

void AdsManager::InterstitalVideos::InterstitialAdReadyDemandOnlyEvent(const std::string& instanceId) {
    Got("InterstitialAdReadyDemandOnlyEvent for instance: " + instanceId);
}

void AdsManager::InterstitalVideos::InterstitialAdLoadFailedDemandOnlyEvent(const std::string& instanceId,
                                                                          const AdError& error) {
    Got("InterstitialAdLoadFailedDemandOnlyEvent for instance: " + instanceId + ", error code: " +
        std::to_string(error.code) + ",error description : " + error.description);
}

void AdsManager::InterstitalVideos::InterstitialAdShowFailedDemandOnlyEvent(const std::string& instanceId,
                                                                          const AdError& error) {
    Got("InterstitialAdShowFailedDemandOnlyEvent for instance: " + instanceId + ", error code :  " +
        std::to_string(error.code) + ",error description : " + error.description);
}

void AdsManager::InterstitalVideos::InterstitialAdClickedDemandOnlyEvent(const std::string& instanceId) {
    Got("InterstitialAdClickedDemandOnlyEvent for instance: " + instanceId);
}

void AdsManager::InterstitalVideos::InterstitialAdOpenedDemandOnlyEvent(const std::string& instanceId) {
    Got("InterstitialAdOpenedDemandOnlyEvent for instance: " + instanceId);
}

void AdsManager::InterstitalVideos::InterstitialAdClosedDemandOnlyEvent(const std::string& instanceId) {
    Got("InterstitialAdClosedDemandOnlyEvent for instance: " + instanceId);
}

// ---- rewarded

void AdsManager::RewardedAds::SetPlayState(PlayState newState) {
    // Unlike the interstitial's, this change neither loads a video nor clears callbacks: the
    // network loads rewarded videos by itself, and the event handlers clear the callbacks.
    if (newState == playState) return;
    if (newState == RewardedState::Playing && playState != RewardedState::WillPlay) Log::Error(kWeirdPlaying);
    playState = newState;
}

// Sets no state, since this kind starts in NotPlaying.
void AdsManager::RewardedAds::RegisterCallbacks() {
    auto& e = Sdk().rewarded;
    subscriptions_.push_back(e.opened.Subscribe([this] { RewardedVideoAdOpenedEvent(); }));
    subscriptions_.push_back(e.showFailed.Subscribe([this](AdError err) { RewardedVideoAdShowFailedEvent(err); }));
    subscriptions_.push_back(e.closed.Subscribe([this] { RewardedVideoAdClosedEvent(); }));
    subscriptions_.push_back(e.rewarded.Subscribe([this](AdPlacement p) { RewardedVideoAdRewardedEvent(p); }));
}

bool AdsManager::RewardedAds::RequestRewardedAdd(OnAdClosed i_adClosedCallback, OnAdRewarded i_adRewardedCallback) {
    // One video at a time: a request during WillPlay or Playing is refused before the stored
    // callbacks are touched, so those of the running video survive.
    if (playState != RewardedState::NotPlaying) {
        Log::Error(std::string("Rewarded Ad is in playState = ") + Name(playState));
        return false;
    }
    if (!Sdk().IsRewardedVideoAvailable()) {
        Log::Error("Rewarded Ad is not available from the SDK");
        return false;
    }
    // The placement's details serve the log only; when they are missing the video is still shown.
    if (auto info = Sdk().GetPlacementInfo(rewardedVideoPlacement))
        Log::Info("Rewarded video placement: reward_name:" + info->rewardName +
                  " & reward_value:" + std::to_string(info->rewardAmount) + " ");
    else
        Log::Error("placement Info for rewarded video is null");
    SetPlayState(RewardedState::WillPlay);
    // Stored before the show call, so that they are in place for any event it leads to.
    adClosedCallback = i_adClosedCallback;
    adRewardedCallback = i_adRewardedCallback;
    Sdk().ShowRewardedVideo(rewardedVideoPlacement);
    return true;
}

void AdsManager::RewardedAds::RewardedVideoAdOpenedEvent() {
    Got("RewardedVideoAdOpenedEvent");
    SetPlayState(RewardedState::Playing);
}

// Does not touch playState; closing the video does that. A reward reported after the close still
// finds its callback, because the closed handler leaves adRewardedCallback in place.
void AdsManager::RewardedAds::RewardedVideoAdRewardedEvent(const AdPlacement& placement) {
    Got("RewardedVideoAdRewardedEvent, amount = " + std::to_string(placement.rewardAmount) +
        " name = " + placement.rewardName);
    // Cleared before the call, so a callback that asks for the next video keeps its own.
    if (auto cb = std::exchange(adRewardedCallback, {})) cb();
}

void AdsManager::RewardedAds::RewardedVideoAdClosedEvent() {
    Got("RewardedVideoAdClosedEvent");
    // The callback is taken out first, so a repeated closed event does not run it again. The state
    // is still Playing during the call, so a new request made inside it returns false.
    if (auto cb = std::exchange(adClosedCallback, {})) cb();
    SetPlayState(RewardedState::NotPlaying);
}

void AdsManager::RewardedAds::RewardedVideoAdShowFailedEvent(const AdError& error) {
    Got("RewardedVideoAdShowFailedEvent, code :  " + Describe(error));
    // Both callbacks are emptied before the close callback runs: a video that failed to show pays
    // no reward, and the caller still learns that the request is over.
    auto cb = std::exchange(adClosedCallback, {});
    adRewardedCallback = {};
    if (cb) cb();
    SetPlayState(RewardedState::NotPlaying);
}
