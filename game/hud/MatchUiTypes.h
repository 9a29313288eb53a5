#pragma once

// Registers the match HUD and match-end components (scoring panel, markers, timer, progress bars,
// victory screen, podium) with their scene fields and scene-callable methods.
void RegisterMatchUiTypes();
