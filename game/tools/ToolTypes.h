#pragma once

// Registers the drawing, extrusion and drag components.
void RegisterToolTypes();
