/*
 * Plays match sounds in answer to the game's global callbacks. Handlers are registered while the
 * component is enabled, and each one checks that its audio source is set, so a scene may leave
 * some out. The battle loop is the only sound with a course of its own: it starts and fades in
 * with the battle, then fades out and stops when the timer ends.
 */
#include "game/sound/MatchSounds.h"

#include "game/core/GlobalCallbacks.h"
#include "game/core/RoutineUtils.h"
#include "game/units/SnakeAllegiance.h"
#include "game/units/SnakeLeader.h"

void MatchSounds::OnEnable() {
    GlobalCallbacks::StickmanLinkedDlg.Register({this, &MatchSounds::OnNewStickmanLinked});
    GlobalCallbacks::SnakeLeaderKilled.Register({this, &MatchSounds::OnLeaderKilled});
    GlobalCallbacks::BattleStarted.Register({this, &MatchSounds::OnBattleStarted});
    GlobalCallbacks::TimerEndedDlg.Register({this, &MatchSounds::OnTimerEnded});
    GlobalCallbacks::LevelFinishedDlg.Register({this, &MatchSounds::OnLevelFinished});
}

// Mirrors OnEnable pair for pair. A handler added there needs its line here, or the callback list
// keeps an entry for a disabled component.
void MatchSounds::OnDisable() {
    GlobalCallbacks::StickmanLinkedDlg.Unregister({this, &MatchSounds::OnNewStickmanLinked});
    GlobalCallbacks::SnakeLeaderKilled.Unregister({this, &MatchSounds::OnLeaderKilled});
    GlobalCallbacks::BattleStarted.Unregister({this, &MatchSounds::OnBattleStarted});
    GlobalCallbacks::TimerEndedDlg.Unregister({this, &MatchSounds::OnTimerEnded});
    GlobalCallbacks::LevelFinishedDlg.Unregister({this, &MatchSounds::OnLevelFinished});
}

void MatchSounds::OnNewStickmanLinked(ZevurEzad::Units::SnakeAllegiance* side) {
    // Only the player's own links: the AI snakes link all over the arena, mostly out of sight.
    // Quick links overlap instead of cutting each other off.
    if (side && side->isPlayer && link) link->PlayOneShot(link->clip);
}

void MatchSounds::OnLeaderKilled(ZevurEzad::Units::SnakeLeader* leader) {
    // The player's own elimination is told by the losing tune.
    if (leader && !leader->IsPlayer() && eliminated) eliminated->Play();
}

void MatchSounds::OnBattleStarted() {
    if (go) go->Play();
    if (!battleLoop) return;
    battleLoop->loop = true;
    battleLoop->Play();
    StartRoutine(RoutineUtils::FadeInAudioSource(battleLoop, loopFadeIn, loopVolume));
}

void MatchSounds::OnTimerEnded() {
    if (!battleLoop || !battleLoop->isPlaying()) return;
    // A copy for the callback to hold, as it runs only after the fade; the source may be gone by
    // then, hence the check inside.
    engine::Ref<engine::AudioSource> loop = battleLoop;
    StartRoutine(RoutineUtils::FadeOutAudioSource(battleLoop, loopFadeOut, 0, [loop] {
        if (loop) loop->Stop();
    }));
}

void MatchSounds::OnLevelFinished(bool won) {
    engine::Ref<engine::AudioSource>& tune = won ? win : lose;
    if (tune) tune->Play();
}
