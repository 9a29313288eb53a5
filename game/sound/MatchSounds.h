#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ZevurEzad::Units {
class SnakeAllegiance;
class SnakeLeader;
}  // namespace ZevurEzad::Units

// The match's sounds, played from the game's channels: a pop for each stickman the player links,
// a growl when an AI snake is eliminated, a beep when the battle starts, a quiet loop that fades
// in with the battle and out at the time's end, and a tune for the result. (The countdown and the
// last-seconds ticks are the match timer's own sources.)
class MatchSounds : public engine::Component {
public:
    engine::Ref<engine::AudioSource> link;
    engine::Ref<engine::AudioSource> eliminated;
    engine::Ref<engine::AudioSource> go;
    engine::Ref<engine::AudioSource> battleLoop;
    engine::Ref<engine::AudioSource> win;
    engine::Ref<engine::AudioSource> lose;
    float loopVolume = 0.3f;   // the battle loop's volume once faded in
    float loopFadeIn = 1.5f;   // seconds (real time)
    float loopFadeOut = 1.2f;

    void OnEnable() override;
    void OnDisable() override;

    void OnNewStickmanLinked(ZevurEzad::Units::SnakeAllegiance* side);
    void OnLeaderKilled(ZevurEzad::Units::SnakeLeader* leader);
    void OnBattleStarted();
    void OnTimerEnded();
    void OnLevelFinished(bool won);
};
