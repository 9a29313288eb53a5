#pragma once
// The browser build's window loop (engine/platform internal).
#include "engine/platform/Platform.h"

namespace engine {

// Starts one engine step per animation frame on the page's canvas and returns to the browser at
// once; the engine and options must live for the rest of the page's life.
int RunBrowser(Engine& engine, const PlatformOptions& options);

}  // namespace engine
