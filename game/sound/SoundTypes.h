#pragma once

// Registers the sound components and lets scene files name the game's sounds.
void RegisterSoundTypes();
