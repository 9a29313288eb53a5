/*
 * Runs the game in an SDL window: creates the GL context, paces and steps the engine, routes
 * events, handles pausing and writes screenshots. StartGl comes first, then Begin once, Turn until
 * it returns false, and Finish. Turn pumps events before it steps, so a frame sees the newest
 * input, and a pause stops stepping but not event handling. Quit requests, the frame limit and a
 * finished capture meet in over_, which ends the loop.
 */
#include "engine/platform/WindowLoop.h"

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include <SDL.h>
#include <stb_image_write.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/Application.h"
#include "engine/platform/SdlInput.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderer.h"

namespace engine {

namespace {

// Takes drawable pixels, which outnumber window units on a high-DPI display.
void UpdateScreen(SDL_Window* window) { SDL_GL_GetDrawableSize(window, &Screen::width.get(), &Screen::height.get()); }

bool WritePng(const std::string& path) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!RenderSystem::backend().ReadPixels(rgba, w, h)) {
        Log::Error("screenshot: the renderer could not read the frame");
        return false;
    }
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        Log::Error("screenshot: cannot write " + path);
        return false;
    }
    Log::Info("screenshot: wrote " + path + " at t=" + std::to_string(Time::time));
    return true;
}

// "out.png" at 2.5 s: "out-2.5.png".
std::string ShotPath(const std::string& path, float seconds) {
    char t[32];
    // %g drops trailing zeros, so 3 s gives "-3" and not "-3.000000".
    std::snprintf(t, sizeof t, "-%g", double(seconds));
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    // A dot before the last slash belongs to a directory: "shots.d/out" at 3 s becomes
    // "shots.d/out-3".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + t;
    return path.substr(0, dot) + t + path.substr(dot);
}

bool IsPointer(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: case SDL_MOUSEMOTION:
        case SDL_FINGERDOWN: case SDL_FINGERUP: case SDL_FINGERMOTION: return true;
        default: return false;
    }
}

}  // namespace

// Tries OpenGL ES 3.0 first, then GL 3.3 core. On success w holds both window and context, and its
// owner must destroy them; on failure why keeps the error of the last attempt.
bool CreateGlWindow(GlWindow& w, const PlatformOptions& o, std::string& why) {
    // Each with 4x multisampling first, then without (the renderer then smooths edges in a buffer
    // of its own where it can). A capture asks for none: the renderer's own buffer is one it can
    // read back exactly, resolved.
    std::vector<int> sampleTries = o.screenshotPath.empty() ? std::vector<int>{4, 0} : std::vector<int>{0};
    for (bool gles : {true, false})
        for (int samples : sampleTries) {
            // The attributes must be set before the window is created, since they decide its pixel
            // format; so each attempt makes a new window.
            SDL_GL_ResetAttributes();
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples ? 1 : 0);
            SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
            w.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                        o.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
            if (!w.window) {
                why = SDL_GetError();
                continue;
            }
            w.context = SDL_GL_CreateContext(w.window);
            if (w.context) {
                w.gles = gles;
                return true;
            }
            why = SDL_GetError();
            SDL_DestroyWindow(w.window);
            // Cleared so that the owner's cleanup does not destroy the window a second time.
            w.window = nullptr;
        }
    return false;
}

// The renderer is created after the context because it loads its GL functions through it. When
// only the renderer fails, w still holds a live window and context for the caller to end.
bool StartGl(GlWindow& w, const PlatformOptions& o, const char* who) {
    std::string why;
    if (!CreateGlWindow(w, o, why)) {
        Log::Error(std::string(who) + ": no OpenGL ES 3.0 or GL 3.3 context: " + why);
        return false;
    }
    auto gl = GlRenderer::Create({.getProcAddress = SDL_GL_GetProcAddress, .gles = w.gles}, &why);
    if (!gl) {
        Log::Error(std::string(who) + ": the GL renderer does not start: " + why);
        return false;
    }
    Log::Info(std::string(who) + ": " + (w.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context, " + gl->description());
    RenderSystem::SetBackend(std::move(gl));
    return true;
}

void FrameRateLog::Restart(Clock::time_point now) {
    start_ = last_ = now;
    frames_ = 0;
    slowest_ = 0;
}

// Measures from one call to the next and logs once at least 5 seconds have passed, then starts a
// new span: 300 frames in 5.0 s read as 60.0. The slowest frame is kept in seconds and printed in
// milliseconds.
void FrameRateLog::Frame(Clock::time_point now) {
    double dt = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    ++frames_;
    slowest_ = std::max(slowest_, dt);
    double span = std::chrono::duration<double>(now - start_).count();
    if (span < 5) return;
    char line[128];
    std::snprintf(line, sizeof line, "%s: %.1f frames per second (slowest %.1f ms)", who_, frames_ / span, slowest_ * 1000);
    Log::Info(line);
    Restart(now);
}

// A capture forces fixed steps, so the game time of its frames does not depend on the machine's
// speed. fixed_ reads capture_, which must therefore be declared before it.
WindowLoop::WindowLoop(Engine& engine, const PlatformOptions& o, SDL_Window* window, const char* who)
    : engine_(engine), o_(o), window_(window), who_(who), capture_(!o.screenshotPath.empty()),
      fixed_(capture_ || o.fixedStep), fps_(who) {}

void WindowLoop::Begin() {
    UpdateScreen(window_);
    last_ = Clock::now();
    fps_.Restart(last_);
}

bool WindowLoop::Turn(bool mayWait) {
    // The limit is tested before the step, so maxFrames of 0 runs no frame.
    over_ = over_ || engine_.quitRequested || (o_.maxFrames >= 0 && frames_ >= o_.maxFrames);
    if (over_) return false;
    bool paced = Application::targetFrameRate > 0 && !fixed_;
    auto due = last_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                           paced ? 1.0 / Application::targetFrameRate : 0));
    if (mayWait && paced && !paused_) std::this_thread::sleep_until(due);
    PumpEvents(mayWait);
    // Events may have closed the window; no further step runs then.
    if (over_) return false;
    if (paused_) {
        if (redraw_) Draw();
        return true;
    }
    // A display faster than the game's frame rate skips turns, a little early rather than late.
    if (!mayWait && paced && Clock::now() < due - std::chrono::milliseconds(2)) return true;
    Step();
    return true;
}

// A failed screenshot's code wins over the engine's, which is read after the quit notification.
int WindowLoop::Finish() {
    engine_.NotifyQuit();
    return exitCode_ ? exitCode_ : engine_.exitCode;
}

void WindowLoop::Step() {
    auto now = Clock::now();
    float dt = fixed_ ? kFixedDt : std::chrono::duration<float>(now - last_).count();
    last_ = now;
    dt = std::clamp(dt, 0.0f, 0.1f);  // a stall (debugger, drag, hidden tab) is not a leap in game time
    engine_.Step(dt);
    ++frames_;
    // The frame is read before the swap, because the back buffer's contents are undefined after
    // it.
    if (capture_ && Capture()) {
        over_ = true;
        return;
    }
    SDL_GL_SwapWindow(window_);
    fps_.Frame(Clock::now());
}

// Returns true when the capture is finished or has failed. The 1e-6 lets a sum of steps that lands
// just short of the wanted time still count as reaching it.
bool WindowLoop::Capture() {
    const std::vector<float>& times = o_.screenshotTimes;
    if (times.empty()) {
        if (Time::time + 1e-6 < double(o_.screenshotAt)) return false;
        exitCode_ = WritePng(o_.screenshotPath) ? 0 : 1;
        return true;
    }
    // Times are taken in list order, so they should ascend: {3, 1} would write both at 3 s.
    // Several that fall within one step are written from the same frame.
    while (shot_ < times.size() && Time::time + 1e-6 >= double(times[shot_])) {
        if (!WritePng(ShotPath(o_.screenshotPath, times[shot_++]))) {
            exitCode_ = 1;
            return true;
        }
    }
    return shot_ >= times.size();
}

// The wait ends after 100 ms even without an event, so Turn can still notice a quit request during
// a pause. A pending redraw skips the wait.
void WindowLoop::PumpEvents(bool mayWait) {
    SDL_Event ev;
    // Paused, the loop sleeps until something happens.
    if (mayWait && paused_ && !redraw_ && SDL_WaitEventTimeout(&ev, 100)) Handle(ev);
    while (SDL_PollEvent(&ev)) Handle(ev);
}

// The rumble code sees each event first. Pause keys, F11 and clicks that resume the game stop
// here; what is left goes on to Input.
void WindowLoop::Handle(const SDL_Event& ev) {
    if (ev.type == SDL_QUIT) over_ = true;
    rumble_.Handle(ev);
    if (ev.type == SDL_WINDOWEVENT) HandleWindow(ev.window.event);
    if (ev.type == SDL_KEYDOWN && !ev.key.repeat) {
        KeyCode key = SdlKey(ev);
        // A capture runs to its time: nothing pauses it.
        if ((key == KeyCode::Escape || key == KeyCode::P) && !capture_) {
            SetPaused(!paused_);
            return;
        }
        if (key == KeyCode::F11) {
            bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
            SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            return;
        }
    }
    if (paused_ && IsPointer(ev)) {
        // A click or a touch resumes and goes no further, nor does its release.
        if (ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_FINGERDOWN) {
            SetPaused(false);
            swallowRelease_ = true;
        }
        return;
    }
    if (swallowRelease_ && (ev.type == SDL_MOUSEBUTTONUP || ev.type == SDL_FINGERUP)) {
        swallowRelease_ = false;
        return;
    }
    int ww, wh;
    SDL_GetWindowSize(window_, &ww, &wh);
    SdlInputHandle(ev, ww, wh, Screen::width, Screen::height);
}

// Running, the next step redraws anyway, so redraw_ is set only while paused. Losing focus pauses
// the game, except in a capture.
void WindowLoop::HandleWindow(uint8_t e) {
    if (e == SDL_WINDOWEVENT_CLOSE) over_ = true;
    if (e == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreen(window_);
    if (e == SDL_WINDOWEVENT_SIZE_CHANGED || e == SDL_WINDOWEVENT_EXPOSED) redraw_ = paused_;
    if (e == SDL_WINDOWEVENT_MINIMIZED || e == SDL_WINDOWEVENT_FOCUS_LOST) {
        Application::isFocused = false;
        Input::ReleaseAllKeys();  // their releases go to another window
        if (!capture_ && !paused_) SetPaused(true);
    }
    // Back in focus the game stays paused until the player resumes it.
    if (e == SDL_WINDOWEVENT_RESTORED || e == SDL_WINDOWEVENT_FOCUS_GAINED) Application::isFocused = true;
}

void WindowLoop::SetPaused(bool paused) {
    // Repeated requests stop here, so the engine is notified once per change.
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        // The finger is lifted: nothing stays pressed through the pause.
        for (int i = 0; i < Input::touchCount(); ++i) {
            Touch t = Input::GetTouch(i);
            Input::Queue({PointerEventType::Cancel, t.position, t.fingerId});
        }
        redraw_ = true;
    } else {
        last_ = Clock::now();  // the paused time is not game time
        fps_.Restart(last_);
    }
    Log::Info(std::string(who_) + (paused ? ": paused" : ": resumed"));
    engine_.NotifyPause(paused);
}

// Shows the current state again without advancing game time. Clearing redraw_ lets the paused loop
// go back to waiting.
void WindowLoop::Draw() {
    engine_.Redraw();
    SDL_GL_SwapWindow(window_);
    redraw_ = false;
}

}  // namespace engine
