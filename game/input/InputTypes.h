#pragma once

// Registers the virtual joystick for scene files.
void RegisterInputTypes();
