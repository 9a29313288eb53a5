#pragma once

// Registers the scenery components and the scenery meshes.
void RegisterDecorTypes();
