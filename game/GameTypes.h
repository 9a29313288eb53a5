#pragma once

// Registers the game's component and record types with the scene-file registry.
void RegisterGameTypes();
