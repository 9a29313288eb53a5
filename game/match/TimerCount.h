#pragma once
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class Level;
class ScoringPanel;
class VictoryScreen;

// The referee: a countdown, then the match clock cut into equal segments (one fewer than the snakes);
// at every segment end the snake the scoring panel ranks last is eliminated. The player loses as soon
// as their snake is eliminated while others remain, and wins as the last one. Then the result screen
// and, after a win among three or more snakes, the podium.
class TimerCount : public engine::Component {
public:
    engine::Ref<engine::Text> timerText;      // the match clock
    engine::Ref<engine::Text> auxTimerText;   // large numbers in a segment's last three seconds
    engine::Ref<engine::Text> countdownText;  // the pre-battle countdown
    engine::Ref<engine::Image> overlay;       // faded in at the match end; shown after a loss
    engine::Ref<engine::SceneObject> winOverlay;
    int standardTimer = 60;  // match seconds; replaced by the level's time limit
    engine::AnimationCurve textScale = engine::AnimationCurve::Linear(0, 0, 1, 1);
    engine::Ref<VictoryScreen> victoryScreen;
    engine::Ref<engine::SceneObject> joystick;
    engine::Ref<ScoringPanel> scoringPanel;
    engine::AnimationCurve levelScaleCurve = engine::AnimationCurve::Linear(0, 1, 1, 1);
    int nTimeSegments = 0;  // max(AI leaders - 1, 0); segments 0..nTimeSegments run
    int nPlayers = 1;       // AI leaders + 1
    engine::Ref<engine::AudioSource> countdownSound;  // optional: each count of the countdown
    engine::Ref<engine::AudioSource> tickSound;       // optional: each of a segment's last three seconds

    // "m:ss": 75 gives 1:15, 5 gives 0:05. Negative inputs read 0:00.
    static std::string GetTimeFormat(int nSeconds);
    // Whole seconds of one segment (the match time divided evenly, truncated).
    int SegmentLength() const { return standardTimer / (nTimeSegments + 1); }

    // True once the match is decided (after LevelFinishedDlg was raised).
    bool matchOver() const { return matchOver_; }
    bool playerWon() const { return matchOver_ && !playerEliminated_; }

    void OnLevelLoaded(Level* level);

    void Start() override;
    void OnDisable() override;

private:
    engine::Routine RunCountdown();
    engine::Routine RunTimer();
    void EndMatch();
    engine::Routine ShowResult();
    void SetText(engine::Ref<engine::Text>& t, const std::string& s) {
        if (t) t->text = s;
    }

    bool playerEliminated_ = false;
    bool matchOver_ = false;
};
