#pragma once

// Registers the battle HUD (ranking rows and panel, off-screen markers) for scene files.
void RegisterHudTypes();
