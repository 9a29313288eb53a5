#pragma once
// The frame loop of a window on a display, the desktop's and the browser page's (engine/platform
// internal): one place for the order of a frame's work.
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/platform/Platform.h"
#include "engine/platform/SdlAudio.h"
#include "engine/platform/SdlRumble.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class Engine;

// The step of a headless run, a capture and a --fixed-step window.
constexpr float kFixedDt = 1.0f / 60.0f;

// GL ES 3.0 first (what phones and WebGL 2 run), desktop GL 3.3 core otherwise. The window and its
// context are set in w, or why says what failed.
struct GlWindow {
    SDL_Window* window = nullptr;
    void* context = nullptr;  // SDL_GLContext
    bool gles = true;
};
bool CreateGlWindow(GlWindow& w, const PlatformOptions& o, std::string& why);
// The window, its context and the GL renderer as the render backend; logs the context, or what
// failed under who ("window", "browser").
bool StartGl(GlWindow& w, const PlatformOptions& o, const char* who);

// Frame rate over a few seconds of wall time, for the log.
class FrameRateLog {
public:
    using Clock = std::chrono::steady_clock;
    explicit FrameRateLog(const char* who) : who_(who) {}
    void Restart(Clock::time_point now);
    void Frame(Clock::time_point now);

private:
    const char* who_;
    Clock::time_point start_, last_;
    int frames_ = 0;
    double slowest_ = 0;
};

// Events, the pause (Esc, P or focus loss; Esc, P or a click resumes), full screen (F11) and one
// engine step with the wall-clock time since the last. The desktop turns it in a loop; the browser
// turns it once per animation frame. Opens the sound device and the game pads while alive.
class WindowLoop {
public:
    // who names the loop in the log ("window", "browser").
    WindowLoop(Engine& engine, const PlatformOptions& o, SDL_Window* window, const char* who);
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    // The first frame's time counts from here.
    void Begin();
    // One turn: the events, then a frame unless paused or, with targetFrameRate, not yet due.
    // mayWait: the turn sleeps until its frame is due (and, paused, until an event comes); without
    // it a turn that comes early does nothing. False once the loop is over: call Finish.
    bool Turn(bool mayWait);
    // The quit notification; returns the exit code.
    int Finish();
    // Paused from outside the events (the page was hidden): the game's state is written now.
    void SetPaused(bool paused);

private:
    using Clock = std::chrono::steady_clock;

    void PumpEvents(bool mayWait);
    void Handle(const SDL_Event& ev);
    void HandleWindow(uint8_t e);
    void Step();
    // Writes the PNGs whose time has come; true once the last is written (or one failed).
    bool Capture();
    void Draw();

    Engine& engine_;
    const PlatformOptions& o_;
    SDL_Window* window_;
    const char* who_;
    SdlRumble rumble_;
    SdlAudio audio_;
    bool capture_, fixed_;
    bool paused_ = false;
    bool redraw_ = false;          // a paused window draws again (pause began, resized, exposed)
    bool swallowRelease_ = false;  // the click that resumed: its release goes nowhere
    bool over_ = false;            // quit, closed, maxFrames or the capture written
    int exitCode_ = 0;
    int64_t frames_ = 0;
    size_t shot_ = 0;              // the next of screenshotTimes
    Clock::time_point last_;       // the last frame's start
    FrameRateLog fps_;
};

}  // namespace engine
