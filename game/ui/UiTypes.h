#pragma once

// Registers the match-end and progress screens (bars, victory screen, podium, popups, pause overlay) for scene files.
void RegisterUiTypes();
