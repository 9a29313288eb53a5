/*
 * Shows the live state of shake, time scale and ads, and turns button presses into ad and haptics
 * requests. Trauma, time scale and ad states are polled in Update, while the callback line is
 * rewritten only when a request returns or a callback arrives. The counters change only in the
 * callbacks, so they show what was really reported, apart from what was requested.
 */
#include "game/services/FeedbackSandboxPanel.h"

#include <cstdio>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"
#include "game/services/AdsManager.h"
#include "game/services/HapticManager.h"

namespace {
std::string Fixed2(float v) {
    char buf[32];
    // The length limit cuts very large values to 31 characters instead of overrunning the buffer.
    std::snprintf(buf, sizeof buf, "%.2f", double(v));
    return buf;
}
}  // namespace

void FeedbackSandboxPanel::Start() {
    Set(hapticsText.get(), HapticPlugin::HapticManager::IsSupport() ? "haptics: controller rumble"
                                                                    : "haptics: no vibration device (calls do nothing)");
    ShowCallbacks();
}

void FeedbackSandboxPanel::Set(engine::Text* text, const std::string& value) {
    // Skips labels that are not set, and leaves an unchanged text alone, since Update calls this
    // every frame.
    if (text && text->text != value) text->text = value;
}

void FeedbackSandboxPanel::Update() {
    // Multiplying on the right turns the table about its own vertical axis. At 90 degrees per
    // second, a 0.02 s step adds 1.8 degrees.
    if (turntable)
        turntable->SetLocalRotation(turntable->localRotation() *
                                    glm::angleAxis(glm::radians(turnSpeed * engine::Time::deltaTime), glm::vec3(0, 1, 0)));
    Set(statusText.get(), "trauma " + Fixed2(receiver ? receiver->trauma() : 0) + "    time scale " +
                              Fixed2(engine::Time::timeScale));
    // Without a manager the ad line keeps its last text.
    if (AdsManager::exists()) {
        AdsManager* ads = AdsManager::instance();
        Set(adStateText.get(), std::string("banner ") + AdsManager::Name(ads->GetBannerState()) + "  \xC2\xB7  interstitial " +
                                   AdsManager::Name(ads->interstitialVideos.playState) + "  \xC2\xB7  rewarded " +
                                   AdsManager::Name(ads->rewardedAd.playState));
    }
}

void FeedbackSandboxPanel::ShowCallbacks() {
    Set(callbackText.get(), "reward callback " + std::to_string(rewards_) + "  \xC2\xB7  close callback " +
                                std::to_string(closes_) + "  \xC2\xB7  interstitial finished " + std::to_string(finishes_) +
                                (note_.empty() ? "" : "\n" + note_));
}

void FeedbackSandboxPanel::ToggleBanner() {
    if (!AdsManager::exists()) return;
    AdsManager* ads = AdsManager::instance();
    // Only CanRequest asks for a banner; in any other state the button hides it.
    if (ads->GetBannerState() == AdsManager::BannerState::CanRequest)
        ads->ShowBanner();
    else
        ads->HideBanner();
}

void FeedbackSandboxPanel::ShowInterstitial() {
    if (!AdsManager::exists()) return;
    bool shown = AdsManager::instance()->RequestInterstial({this, &FeedbackSandboxPanel::OnInterstitialFinished});
    // A refusal changes just the note; the finished count waits for the callback.
    note_ = shown ? "interstitial showing" : "interstitial refused (none loaded yet?)";
    ShowCallbacks();
}

void FeedbackSandboxPanel::ShowRewarded() {
    if (!AdsManager::exists()) return;
    // The close handler is passed first and the reward handler second; swapping them would mix up
    // the two counters.
    bool shown = AdsManager::instance()->RequestRewardedAd({this, &FeedbackSandboxPanel::OnRewardedClosed},
                                                           {this, &FeedbackSandboxPanel::OnRewarded});
    note_ = shown ? "rewarded video showing" : "rewarded video refused (none loaded yet?)";
    ShowCallbacks();
}

void FeedbackSandboxPanel::HapticImpact() { HapticPlugin::HapticManager::Impact(HapticPlugin::ImpactFeedback::Medium); }

void FeedbackSandboxPanel::OnRewarded() {
    // Counted apart from closes, so a video closed without a reward shows as a difference between
    // the two numbers.
    ++rewards_;
    note_ = "reward granted";
    ShowCallbacks();
}

void FeedbackSandboxPanel::OnRewardedClosed() {
    ++closes_;
    note_ = "rewarded video closed";
    ShowCallbacks();
}

void FeedbackSandboxPanel::OnInterstitialFinished() {
    ++finishes_;
    note_ = "interstitial closed: play resumes";
    ShowCallbacks();
}
