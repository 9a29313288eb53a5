#pragma once
// The game's sounds, made here from oscillators and noise rather than recorded: a scene names them
// as assets and each is built the first time it is asked for. Headless, its samples wait for their
// first read, so a run that is never heard never computes them.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace GameSounds {

// "Link", "Eliminated", "Countdown", "Go", "Tick", "Win", "Lose" and "BattleLoop".
const std::vector<std::string>& Names();
// One sound (null for a name not in Names()): its length now, its samples now in a window and at
// their first read headless.
// The same name always gives the same samples.
std::shared_ptr<engine::AudioClip> Make(const std::string& name);
// Lets scene files name the sounds (the AudioClip asset loader).
void Register();

}  // namespace GameSounds
