#include <fcntl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <string>

#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/io/Application.h"
#include "engine/platform/BrowserLoop.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WindowLoop.h"
#include "engine/render/RenderSystem.h"

namespace engine {

namespace {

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

// The window, its context and SDL, ended in this order.
struct Window : GlWindow {
    ~Window() {
        RenderSystem::SetBackend(nullptr);  // GL objects go while the context lives
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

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
    if (!StartGl(w, o, "window")) return 1;
    WindowLoop loop(engine, o, w.window, "window");
    // A capture or a fixed-step run must not wait on the display's refresh.
    SDL_GL_SetSwapInterval(o.fixedStep || !o.screenshotPath.empty() ? 0 : 1);
    loop.Begin();
    while (loop.Turn(true)) {}
    return loop.Finish();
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
