#pragma once

// Registers the match flow's components (save, level loading, timer, spawner) for scene files.
void RegisterMatchTypes();
