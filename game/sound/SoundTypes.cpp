/*
 * Ties the sound components to the names that scene files use for them. Each registration gives a
 * type name and pairs field names with members, so changing a string here breaks its match with
 * scenes that already use it. GameSounds does this through its own Register function.
 */
#include "game/sound/SoundTypes.h"

#include "engine/io/Registry.h"
#include "game/sound/GameSounds.h"
#include "game/sound/MatchSounds.h"
#include "game/sound/MuteToggle.h"
#include "game/sound/SoundCheck.h"

void RegisterSoundTypes() {
    GameSounds::Register();
    engine::RegisterComponent<MatchSounds>("MatchSounds")
        .Field("link", &MatchSounds::link)
        .Field("eliminated", &MatchSounds::eliminated)
        .Field("go", &MatchSounds::go)
        .Field("battleLoop", &MatchSounds::battleLoop)
        .Field("win", &MatchSounds::win)
        .Field("lose", &MatchSounds::lose)
        .Field("loopVolume", &MatchSounds::loopVolume)
        .Field("loopFadeIn", &MatchSounds::loopFadeIn)
        .Field("loopFadeOut", &MatchSounds::loopFadeOut);
    // Toggle goes in as a method so that a button's click can be bound to it by name.
    engine::RegisterComponent<MuteToggle>("MuteToggle")
        .Field("label", &MuteToggle::label)
        .Field("onText", &MuteToggle::onText)
        .Field("offText", &MuteToggle::offText)
        .Method("Toggle", &MuteToggle::Toggle);
    // Covers the whole public data of the component, so a scene can set the sources, the timing
    // and the final quit without a code change.
    engine::RegisterComponent<SoundCheck>("SoundCheck")
        .Field("sounds", &SoundCheck::sounds)
        .Field("battleLoop", &SoundCheck::battleLoop)
        .Field("label", &SoundCheck::label)
        .Field("gap", &SoundCheck::gap)
        .Field("loopVolume", &SoundCheck::loopVolume)
        .Field("loopFadeIn", &SoundCheck::loopFadeIn)
        .Field("loopHold", &SoundCheck::loopHold)
        .Field("loopFadeOut", &SoundCheck::loopFadeOut)
        .Field("quitWhenDone", &SoundCheck::quitWhenDone);
}
