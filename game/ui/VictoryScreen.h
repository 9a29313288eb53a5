#pragma once
#include "engine/core/AnimationCurve.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class FakeLeaderboardManager;

// The match-end screen: the result text, a staggered entrance of its widgets, then taps: the first
// opens the leaderboard, a tap while it is open closes it, the next reloads the scene.
class VictoryScreen : public engine::Component {
public:
    static constexpr const char* playerName = "Halvorn";

    engine::AnimationCurve scaleCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::Ref<engine::Text> maintext;
    engine::Ref<engine::SceneObject> tapToContinue;  // inactive until taps are accepted
    engine::Color winTextColor{1, 0.85f, 0.2f, 1};
    engine::Color loseTextColor{0.9f, 0.25f, 0.25f, 1};
    engine::Ref<FakeLeaderboardManager> leaderboardManager;
    engine::Ref<engine::Button> button;  // on this object; looked up when the screen is enabled
    float durationToWait = 0.5f;         // before taps are accepted; 1.5 after a win with podium
    bool changeSceneNext = false;        // the leaderboard was opened: the next tap reloads

    // Room for either result text, made when the match is set up, so its end writes it in place.
    void ReserveResultText();
    // Called before the screen is activated.
    void ShowWinScreen(bool withPodium);
    void ShowLoseScreen();
    // The button's click handler.
    void OnNextPressed();
    void ShowLeaderboard();
    // True once the entrance wait is over and the button takes taps.
    bool acceptsTaps() const { return button && button->enabled() && isActiveAndEnabled(); }

    void OnEnable() override;

private:
    engine::Routine WaitAndShow(float seconds);
};
