#include <fcntl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <chrono>
#include <cstdio>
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
#include "engine/platform/BrowserLoop.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SdlAudio.h"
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
    Screen::width = Screen::headlessWidth;
    Screen::height = Screen::headlessHeight;
    if (!o.screenshotPath.empty()) Log::Warning("screenshot: not available with --headless (no renderer)");
    Log::Info("audio: headless, no sound");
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

// GL ES 3.0 first (what phones run), desktop GL 3.3 core otherwise; each with 4x multisampling
// first, then without (the renderer then smooths edges in a buffer of its own where it can). A
// capture asks for none: the renderer's own buffer is one it can read back exactly, resolved.
bool CreateContext(Window& w, const PlatformOptions& o, std::string& why) {
    std::vector<int> sampleTries = o.screenshotPath.empty() ? std::vector<int>{4, 0} : std::vector<int>{0};
    for (bool gles : {true, false})
        for (int samples : sampleTries) {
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
            w.window = nullptr;
        }
    return false;
}

void UpdateScreen(SDL_Window* window) {
    SDL_GL_GetDrawableSize(window, &Screen::width.get(), &Screen::height.get());
}

// SDL falls back to an invisible offscreen window when there is no display; a player would see
// nothing, so that counts as no display unless SDL_VIDEODRIVER asked for a driver.
bool HasDisplay(bool sdlStarted) {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (asked && *asked) return true;
    if (!sdlStarted) {
#if defined(__linux__)
        const char* x = SDL_getenv("DISPLAY");
        const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
        return (x && *x) || (wayland && *wayland);
#else
        return true;
#endif
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

constexpr const char* kNoDisplay =
    "no display to open a window on (run under xvfb-run, or set SDL_VIDEODRIVER=offscreen for an invisible window)";

// Frame rate over a few seconds of wall time, for the log.
struct FrameRateLog {
    static constexpr double kPeriod = 5;
    std::chrono::steady_clock::time_point start, last;
    int frames = 0;
    double slowest = 0;

    void Restart(std::chrono::steady_clock::time_point now) {
        start = last = now;
        frames = 0;
        slowest = 0;
    }
    void Frame(std::chrono::steady_clock::time_point now) {
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        ++frames;
        slowest = std::max(slowest, dt);
        double span = std::chrono::duration<double>(now - start).count();
        if (span < kPeriod) return;
        char line[128];
        std::snprintf(line, sizeof line, "window: %.1f frames per second (slowest %.1f ms)", frames / span, slowest * 1000);
        Log::Info(line);
        Restart(now);
    }
};

// The window's frame loop: events, the pause (Esc, P or focus loss; Esc, P or a click resumes),
// full screen (F11), frames.
class WindowLoop {
public:
    WindowLoop(Engine& engine, const PlatformOptions& o, SDL_Window* window)
        : engine_(engine), o_(o), window_(window), capture_(!o.screenshotPath.empty()), fixed_(capture_ || o.fixedStep) {}

    int Run() {
        // A capture or a fixed-step run must not wait on the display's refresh.
        SDL_GL_SetSwapInterval(fixed_ ? 0 : 1);
        UpdateScreen(window_);
        last_ = Clock::now();
        fps_.Restart(last_);
        int64_t frames = 0;
        while (!engine_.quitRequested && (o_.maxFrames < 0 || frames < o_.maxFrames)) {
            PumpEvents();
            if (quit_) break;
            if (paused_) {
                if (redraw_) Draw();
                continue;
            }
            auto now = Clock::now();
            float dt = fixed_ ? kFixedDt : std::chrono::duration<float>(now - last_).count();
            last_ = now;
            dt = std::min(std::max(dt, 0.0f), 0.1f);  // a stall (debugger, drag) is not a leap in game time
            engine_.Step(dt);
            ++frames;
            if (capture_ && Capture()) break;
            SDL_GL_SwapWindow(window_);
            fps_.Frame(Clock::now());
            if (Application::targetFrameRate > 0 && !fixed_) {
                auto frameEnd = now + std::chrono::duration<double>(1.0 / Application::targetFrameRate);
                std::this_thread::sleep_until(frameEnd);
            }
        }
        engine_.NotifyQuit();
        return exitCode_ ? exitCode_ : engine_.exitCode;
    }

private:
    using Clock = std::chrono::steady_clock;

    void PumpEvents() {
        SDL_Event ev;
        // Paused, the loop sleeps until something happens.
        if (paused_ && !redraw_ && SDL_WaitEventTimeout(&ev, 100)) Handle(ev);
        while (SDL_PollEvent(&ev)) Handle(ev);
    }

    void Handle(const SDL_Event& ev) {
        if (ev.type == SDL_QUIT) quit_ = true;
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

    static bool IsPointer(const SDL_Event& ev) {
        switch (ev.type) {
            case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: case SDL_MOUSEMOTION:
            case SDL_FINGERDOWN: case SDL_FINGERUP: case SDL_FINGERMOTION: return true;
            default: return false;
        }
    }

    void HandleWindow(Uint8 e) {
        if (e == SDL_WINDOWEVENT_CLOSE) quit_ = true;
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

    void SetPaused(bool paused) {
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
        Log::Info(paused ? "window: paused" : "window: resumed");
        engine_.NotifyPause(paused);
    }

    // Writes the PNGs whose time has come; true once the last is written (or one failed).
    bool Capture() {
        const std::vector<float>& times = o_.screenshotTimes;
        if (times.empty()) {
            if (Time::time + 1e-6 < double(o_.screenshotAt)) return false;
            exitCode_ = WritePng(o_.screenshotPath) ? 0 : 1;
            return true;
        }
        while (shot_ < times.size() && Time::time + 1e-6 >= double(times[shot_])) {
            if (!WritePng(ShotPath(o_.screenshotPath, times[shot_++]))) {
                exitCode_ = 1;
                return true;
            }
        }
        return shot_ >= times.size();
    }

    // "out.png" at 2.5 s: "out-2.5.png".
    static std::string ShotPath(const std::string& path, float seconds) {
        char t[32];
        std::snprintf(t, sizeof t, "-%g", double(seconds));
        size_t dot = path.rfind('.');
        size_t slash = path.rfind('/');
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + t;
        return path.substr(0, dot) + t + path.substr(dot);
    }

    void Draw() {
        engine_.Redraw();
        SDL_GL_SwapWindow(window_);
        redraw_ = false;
    }

    Engine& engine_;
    const PlatformOptions& o_;
    SDL_Window* window_;
    SdlRumble rumble_;  // before SDL_Quit in ~Window
    SdlAudio audio_;
    bool capture_, fixed_;
    bool paused_ = false;
    bool redraw_ = false;          // a paused window draws again (pause began, resized, exposed)
    bool swallowRelease_ = false;  // the click that resumed: its release goes nowhere
    bool quit_ = false;
    int exitCode_ = 0;
    size_t shot_ = 0;  // the next of screenshotTimes
    Clock::time_point last_;
    FrameRateLog fps_;
};

int RunWindow(Engine& engine, const PlatformOptions& o) {
    KeepHeapForFrames();
    Application::isHeadless = false;
    Application::urlOpener = OpenInBrowser;
    if (!HasDisplay(false)) {
        Log::Error(std::string("window: ") + kNoDisplay);
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("window: SDL does not start: ") + SDL_GetError());
        return 1;
    }
    Window w;
    if (!HasDisplay(true)) {
        Log::Error(std::string("window: ") + kNoDisplay);
        return 1;
    }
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
    Log::Info(std::string("window: ") + (w.gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") + " context, " + gl->description());
    RenderSystem::SetBackend(std::move(gl));
    WindowLoop loop(engine, o, w.window);
    return loop.Run();
}
}  // namespace

void KeepHeapForFrames() {
#ifdef __GLIBC__
    // Blocks up to 32 MiB come from the heap, not from a mapping of their own each time; up to
    // 64 MiB free at the top stays, and the heap grows 16 MiB at a time.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
#endif
}

bool DisplayAvailable(std::string* why) {
    if (HasDisplay(false)) return true;
    if (why) *why = kNoDisplay;
    return false;
}

int RunMainLoop(Engine& engine, const PlatformOptions& options) {
#ifdef __EMSCRIPTEN__
    if (!options.headless) return RunBrowser(engine, options);
#endif
    return options.headless ? RunHeadless(engine, options) : RunWindow(engine, options);
}

}  // namespace engine
