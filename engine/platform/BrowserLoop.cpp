#include "engine/platform/BrowserLoop.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Rumble.h"
#include "engine/io/Application.h"
#include "engine/platform/SdlInput.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderer.h"

namespace engine {
namespace {

// The phone's vibration motor where the browser has one (navigator.vibrate).
class VibrateRumble : public RumbleBackend {
public:
    bool CanRumble() const override { return EM_ASM_INT({ return typeof navigator !== 'undefined' && !!navigator.vibrate; }); }
    void Play(float lowFrequency, float highFrequency, int milliseconds) override {
        if (std::max(lowFrequency, highFrequency) <= 0 || milliseconds <= 0) return;
        EM_ASM({ if (navigator.vibrate) navigator.vibrate($0); }, milliseconds);
    }
};

// Everything one page's loop keeps between animation frames.
struct BrowserLoop {
    Engine* engine = nullptr;
    PlatformOptions options;
    SDL_Window* window = nullptr;
    double lastMs = 0;
    bool hidden = false;
    int64_t frames = 0;
    double rateStartMs = 0;  // frame rate, logged every few seconds
    int rateFrames = 0;
    double slowestMs = 0;
    VibrateRumble vibrate;
};

bool OpenInNewTab(const std::string& url) {
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
    return true;
}

void Persist() { EM_ASM({ if (Module.vorrelPersist) Module.vorrelPersist(); }); }

void UpdateScreen(SDL_Window* window) { SDL_GL_GetDrawableSize(window, &Screen::width.get(), &Screen::height.get()); }

void SetHidden(BrowserLoop& b, bool hidden) {
    if (hidden == b.hidden) return;
    b.hidden = hidden;
    Application::isFocused = !hidden;
    b.engine->NotifyPause(hidden);  // the save file is written here, before a phone may end the page
    b.lastMs = emscripten_get_now();
}

void LogRate(BrowserLoop& b, double now, double dtMs) {
    ++b.rateFrames;
    b.slowestMs = std::max(b.slowestMs, dtMs);
    double span = (now - b.rateStartMs) / 1000;
    if (span < 5) return;
    char line[128];
    std::snprintf(line, sizeof line, "browser: %.1f frames per second (slowest %.1f ms)", b.rateFrames / span, b.slowestMs);
    Log::Info(line);
    b.rateStartMs = now;
    b.rateFrames = 0;
    b.slowestMs = 0;
}

void Frame(void* arg) {
    BrowserLoop& b = *static_cast<BrowserLoop*>(arg);
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreen(b.window);
        int ww, wh;
        SDL_GetWindowSize(b.window, &ww, &wh);
        SdlInputHandle(ev, ww, wh, Screen::width, Screen::height);
    }
    double now = emscripten_get_now();
    double dtMs = now - b.lastMs;
    // A display faster than the game's frame rate skips animation frames, a little early rather than late.
    if (Application::targetFrameRate > 0 && dtMs < 1000.0 / Application::targetFrameRate - 2) return;
    b.lastMs = now;
    float dt = std::clamp(float(dtMs / 1000), 0.0f, 0.1f);  // a stall is not a leap in game time
    b.engine->Step(dt);
    LogRate(b, now, dtMs);
    if (b.engine->quitRequested || (b.options.maxFrames >= 0 && ++b.frames >= b.options.maxFrames)) {
        emscripten_cancel_main_loop();
        b.engine->NotifyQuit();
        Log::Info("browser: the game has ended");
    }
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void vorrelPageHidden(void* loop, int hidden) {
    SetHidden(*static_cast<BrowserLoop*>(loop), hidden != 0);
}

int RunBrowser(Engine& engine, const PlatformOptions& o) {
    Application::isHeadless = false;
    Application::urlOpener = OpenInNewTab;
    Application::fileWritten = Persist;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("browser: SDL does not start: ") + SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);  // WebGL 2
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);  // the page's canvas smooths edges where it can
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
    // The page sizes the canvas with CSS; SDL then follows it and the device pixel ratio.
    static BrowserLoop b;  // lives as long as the page
    b.engine = &engine;
    b.options = o;
    b.window = SDL_CreateWindow(o.title.c_str(), 0, 0, o.width, o.height,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext context = b.window ? SDL_GL_CreateContext(b.window) : nullptr;
    if (!context) {
        Log::Error(std::string("browser: no WebGL 2 context: ") + SDL_GetError());
        return 1;
    }
    std::string why;
    auto gl = GlRenderer::Create({.getProcAddress = SDL_GL_GetProcAddress, .gles = true}, &why);
    if (!gl) {
        Log::Error("browser: the GL renderer does not start: " + why);
        return 1;
    }
    RenderSystem::SetBackend(std::move(gl));
    Rumble::SetBackend(&b.vibrate);
    UpdateScreen(b.window);
    Log::Info("browser: WebGL 2 canvas of " + std::to_string(int(Screen::width)) + "x" + std::to_string(int(Screen::height)) + " pixels");
    EM_ASM({
        var loop = $0;
        document.addEventListener('visibilitychange', function () { Module._vorrelPageHidden(loop, document.hidden ? 1 : 0); });
    }, &b);
    Persist();  // whatever start-up wrote
    b.lastMs = b.rateStartMs = emscripten_get_now();
    emscripten_set_main_loop_arg(Frame, &b, 0, true);  // requestAnimationFrame; never returns
    return 0;
}

}  // namespace engine
