#pragma once

// Registers the camera components (offset by crowd size, shake, slow motion, billboards) for scene files.
void RegisterCameraTypes();
