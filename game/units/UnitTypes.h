#pragma once

// Registers the unit, movement, animation, joystick, camera-offset and spawner components.
void RegisterUnitTypes();
