/*
 * Plays the sandbox sequence as one coroutine launched from Start, so each wait hands control back
 * to the engine and the sounds follow one another without overlapping. Show reports each step on
 * the label, if there is one, and in the log with the engine time.
 */
#include "game/sound/SoundCheck.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/io/Application.h"
#include "game/core/RoutineUtils.h"

void SoundCheck::Start() { StartRoutine(PlayAll()); }

void SoundCheck::Show(const std::string& what) {
    if (label) label->text = what;
    engine::Log::Info("sound check: " + what + " at t=" + std::to_string(engine::Time::time));
}

engine::Routine SoundCheck::PlayAll() {
    co_await engine::WaitForSeconds(gap);
    for (auto& source : sounds) {
        // Empty slots and sources without a clip are passed over with no gap of their own.
        if (!source || !source->clip) continue;
        Show(source->clip->name);
        source->Play();
        engine::Ref<engine::AudioSource> playing = source;
        // An emptied Ref also ends the wait, so a source that goes away while playing cannot stall
        // the sequence.
        co_await engine::WaitUntil([playing] { return !playing || !playing->isPlaying(); });
        co_await engine::WaitForSeconds(gap);
    }
    if (battleLoop && battleLoop->clip) {
        Show(battleLoop->clip->name);
        battleLoop->loop = true;
        battleLoop->Play();
        co_await StartRoutine(RoutineUtils::FadeInAudioSource(battleLoop, loopFadeIn, loopVolume));
        co_await engine::WaitForSeconds(loopHold);
        co_await StartRoutine(RoutineUtils::FadeOutAudioSource(battleLoop, loopFadeOut, 0));
        // Tested again because the fades and the hold span many frames, in which the source may
        // have gone.
        if (battleLoop) battleLoop->Stop();
        co_await engine::WaitForSeconds(gap);
    }
    Show("done");
    if (quitWhenDone) engine::Application::Quit();
}
