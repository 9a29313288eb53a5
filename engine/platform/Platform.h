#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Engine;

struct PlatformOptions {
    bool headless = false;        // no window: null renderer, fixed 1/60 s frames, no waiting on the clock
    bool fixedStep = false;       // window: fixed 1/60 s frames, drawn as fast as they can be
    int width = 540;              // window size in pixels (portrait by default); headless ignores it
    int height = 960;
    std::string screenshotPath;   // non-empty: write a PNG of the frame at screenshotAt, then quit
    float screenshotAt = 0;       // game time in seconds
    std::vector<float> screenshotTimes;  // instead: a PNG at each (the path gets "-SECONDS"), quit after the last
    int64_t maxFrames = -1;       // stop after this many frames (-1: until quit)
    std::string title = "Vorrel";
};

// Whether a window can be shown: false when there is no display to open one on (SDL would fall back
// to an invisible offscreen window), unless SDL_VIDEODRIVER asks for a driver. Sets why when false.
bool DisplayAvailable(std::string* why = nullptr);

// Keeps freed memory in the process instead of handing it back and asking for it again every
// frame (the GL driver's per-frame buffers otherwise grow and trim the heap each frame). The
// window calls it at start; does nothing where the C library has no such settings.
void KeepHeapForFrames();

// Runs frames until Application::Quit, a window close or maxFrames (headless also SIGINT or
// SIGTERM, with the quit notification as for a quit; the exit code is then 128 + the signal).
// Returns the process exit code.
int RunMainLoop(Engine& engine, const PlatformOptions& options);
// From here on SIGINT and SIGTERM end a headless run with its quit write (RunMainLoop also does
// this); called first thing, so a stop during start-up is not lost either.
void CatchStopSignals();
// Opens an http(s) address with the desktop's opener (the window's Application::urlOpener);
// false when it cannot be started.
bool OpenInBrowser(const std::string& url);

}  // namespace engine
