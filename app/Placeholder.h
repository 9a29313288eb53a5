#pragma once

// A stand-in scene driver: waits, then loads the next scene or quits, so a headless run ends by itself.
void RegisterPlaceholderTypes();
