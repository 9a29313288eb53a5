#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include <SDL.h>
#include <stb_image_write.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/Application.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/SdlRumble.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlRenderer.h"

namespace engine {

namespace {
constexpr float kFixedDt = 1.0f / 60.0f;

// Set by SIGINT or SIGTERM in a headless run: the loop ends and the quit write happens.
volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int sig) { stopSignal = sig; }

}  // namespace

// Runs xdg-open directly (no shell, so the address is never parsed as a command). The exec's
// failure comes back through a close-on-exec pipe, so an address the system refuses (too long)
// is reported as not opened.
bool OpenInBrowser(const std::string& url) {
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        // Double fork: the browser is not our child, so no zombie waits for us.
        close(fds[0]);
        if (fork() == 0) {
            char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
            execvp("xdg-open", argv);
            int err = errno;
            (void)!write(fds[1], &err, sizeof err);
        }
        _exit(0);
    }
    close(fds[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    int err = 0;
    ssize_t n;
    do n = read(fds[0], &err, sizeof err);
    while (n < 0 && errno == EINTR);
    close(fds[0]);
    if (n > 0) Log::Warning("OpenURL: the browser could not be started (" + std::string(std::strerror(err)) + ")");
    return n == 0;
}

void CatchStopSignals() {
    // A stop request ends the run as a quit does, with the quit write; a second one kills.
    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    stop.sa_flags = SA_RESETHAND;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
}

namespace {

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

int RunHeadless(Engine& engine, const PlatformOptions& o) {
    Application::isHeadless = true;
    Screen::width = o.width;
    Screen::height = o.height;
    if (!o.screenshotPath.empty()) Log::Warning("screenshot: not available with --headless (no renderer)");
    CatchStopSignals();
    int64_t frames = 0;
    while (!engine.quitRequested && !stopSignal && (o.maxFrames < 0 || frames < o.maxFrames)) {
        engine.Step(kFixedDt);
        ++frames;
    }
    if (stopSignal) Log::Info(std::string("stopped by ") + (stopSignal == SIGINT ? "SIGINT" : "SIGTERM") + "; saving");
    engine.NotifyQuit();
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    return stopSignal ? 128 + stopSignal : engine.exitCode;
}

struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool gles = true;
    ~Window() {
        RenderSystem::SetBackend(nullptr);  // GL objects go while the context lives
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

// GL ES 3.0 first (what phones run), desktop GL 3.3 core otherwise.
bool CreateContext(Window& w, const PlatformOptions& o, std::string& why) {
    for (bool gles : {true, false}) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        w.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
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
        w.window = nullptr;
    }
    return false;
}

void UpdateScreen(SDL_Window* window) {
    SDL_GL_GetDrawableSize(window, &Screen::width, &Screen::height);
}

int RunWindow(Engine& engine, const PlatformOptions& o) {
    Application::isHeadless = false;
    Application::urlOpener = OpenInBrowser;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("window: SDL does not start: ") + SDL_GetError());
        return 1;
    }
    Window w;
    std::string why;
    if (!CreateContext(w, o, why)) {
        Log::Error("window: no OpenGL ES 3.0 or GL 3.3 context: " + why);
        return 1;
    }
    auto gl = GlRenderer::Create({.getProcAddress = SDL_GL_GetProcAddress, .gles = w.gles}, &why);
    if (!gl) {
        Log::Error("window: the GL renderer does not start: " + why);
        return 1;
    }
    RenderSystem::SetBackend(std::move(gl));
    Log::Info(std::string("window: ") + (w.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context");
    SdlRumble rumble;  // before SDL_Quit in ~Window
    bool capture = !o.screenshotPath.empty();
    bool fixed = capture || o.fixedStep;
    // A capture or a fixed-step run must not wait on the display's refresh.
    SDL_GL_SetSwapInterval(fixed ? 0 : 1);
    UpdateScreen(w.window);

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    bool paused = false;
    int exitCode = 0;
    int64_t frames = 0;
    while (!engine.quitRequested && (o.maxFrames < 0 || frames < o.maxFrames)) {
        SDL_Event ev;
        bool quit = false;
        while (paused ? SDL_WaitEventTimeout(&ev, 100) : SDL_PollEvent(&ev)) {
            if (ev.type == SDL_QUIT) quit = true;
            rumble.Handle(ev);
            if (ev.type == SDL_WINDOWEVENT) {
                Uint8 e = ev.window.event;
                bool lose = e == SDL_WINDOWEVENT_MINIMIZED || e == SDL_WINDOWEVENT_FOCUS_LOST;
                bool gain = e == SDL_WINDOWEVENT_RESTORED || e == SDL_WINDOWEVENT_FOCUS_GAINED;
                if (e == SDL_WINDOWEVENT_CLOSE) quit = true;
                if (e == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreen(w.window);
                // A capture runs to its time regardless of focus (no window manager under Xvfb).
                if (lose && !paused && !capture) {
                    paused = true;
                    Application::isFocused = false;
                    engine.NotifyPause(true);
                } else if (gain && paused) {
                    paused = false;
                    Application::isFocused = true;
                    engine.NotifyPause(false);
                    last = Clock::now();  // the paused time is not game time
                }
            }
            int ww, wh;
            SDL_GetWindowSize(w.window, &ww, &wh);
            SdlInputHandle(ev, ww, wh, Screen::width, Screen::height);
        }
        if (quit) break;
        if (paused) continue;

        auto now = Clock::now();
        float dt = fixed ? kFixedDt : std::chrono::duration<float>(now - last).count();
        last = now;
        dt = std::min(std::max(dt, 0.0f), 0.1f);  // a stall (debugger, drag) is not a leap in game time
        engine.Step(dt);
        ++frames;
        if (capture && Time::time + 1e-6 >= double(o.screenshotAt)) {
            exitCode = WritePng(o.screenshotPath) ? 0 : 1;
            break;
        }
        SDL_GL_SwapWindow(w.window);
        if (Application::targetFrameRate > 0 && !fixed) {
            auto frameEnd = now + std::chrono::duration<double>(1.0 / Application::targetFrameRate);
            std::this_thread::sleep_until(frameEnd);
        }
    }
    engine.NotifyQuit();
    return exitCode ? exitCode : engine.exitCode;
}
}  // namespace

int RunMainLoop(Engine& engine, const PlatformOptions& options) {
    return options.headless ? RunHeadless(engine, options) : RunWindow(engine, options);
}

}  // namespace engine
