#pragma once

// Registers the unit, movement, animation, joystick, camera-offset and spawner components.
void RegisterUnitTypes();

// The layers the unit templates put their colliders on.
inline constexpr int kStickmanLayer = 8;
inline constexpr int kLeaderLayer = 9;

// Trigger contacts of the units: a leader touching a stickman is the only contact anyone hears
// (the leader links it), so stickmen and leaders make contacts with each other and nothing else.
// For each engine that plays the game.
void ApplyUnitContactLayers();
