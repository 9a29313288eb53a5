#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "game/camera/StressReceiver.h"

// The FeedbackSandbox's own panel: live readouts of the shake, the time scale and the ads, the ad
// and haptics buttons' handlers, and a turntable that turns on game time so slow motion shows.
class FeedbackSandboxPanel : public engine::Component {
public:
    engine::Ref<engine::Text> statusText;    // trauma and time scale
    engine::Ref<engine::Text> adStateText;   // the three ad state machines
    engine::Ref<engine::Text> callbackText;  // what the ad callbacks have reported
    engine::Ref<engine::Text> hapticsText;
    engine::Ref<StressReceiver> receiver;
    engine::Ref<engine::Transform> turntable;
    float turnSpeed = 90;  // degrees per second of game time

    void ToggleBanner();
    void ShowInterstitial();
    void ShowRewarded();
    void HapticImpact();

    // The ad callbacks.
    void OnRewarded();
    void OnRewardedClosed();
    void OnInterstitialFinished();

    int rewards() const { return rewards_; }
    int closes() const { return closes_; }
    int finishes() const { return finishes_; }

    void Start() override;
    void Update() override;

private:
    void Set(engine::Text* text, const std::string& value);
    void ShowCallbacks();

    int rewards_ = 0, closes_ = 0, finishes_ = 0;
    std::string note_;  // the last request's outcome
};
