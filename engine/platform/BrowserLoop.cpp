#include "engine/platform/BrowserLoop.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Rumble.h"
#include "engine/io/Application.h"
#include "engine/platform/WindowLoop.h"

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

bool OpenInNewTab(const std::string& url) {
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
    return true;
}

void Persist() { EM_ASM({ if (Module.vorrelPersist) Module.vorrelPersist(); }); }

// One turn of the window's loop per animation frame; the page stays after the game ends.
void Frame(void* arg) {
    WindowLoop& loop = *static_cast<WindowLoop*>(arg);
    if (loop.Turn(false)) return;
    emscripten_cancel_main_loop();
    loop.Finish();
    Log::Info("browser: the game has ended");
}

}  // namespace

// A hidden page may never come back (a phone ends it): the game pauses and writes its state now, as
// the animation frames that would see the window's events stop with the page. Back on the page a
// tap resumes, as after a window's focus loss.
extern "C" EMSCRIPTEN_KEEPALIVE void vorrelPageHidden(void* loop, int hidden) {
    Application::isFocused = hidden == 0;
    if (hidden) static_cast<WindowLoop*>(loop)->SetPaused(true);
}

int RunBrowser(Engine& engine, const PlatformOptions& o) {
    KeepHeapForFrames();
    Application::isHeadless = false;
    Application::urlOpener = OpenInNewTab;
    Application::fileWritten = Persist;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("browser: SDL does not start: ") + SDL_GetError());
        return 1;
    }
    // The page sizes the canvas with CSS; SDL then follows it and the device pixel ratio. All of
    // this lives as long as the page.
    static PlatformOptions options = o;
    static GlWindow w;
    if (!StartGl(w, options, "browser")) return 1;
    static WindowLoop loop(engine, options, w.window, "browser");
    static VibrateRumble vibrate;
    Rumble::SetBackend(&vibrate);  // a phone's motor rather than a game pad's
    loop.Begin();
    Log::Info("browser: WebGL 2 canvas of " + std::to_string(int(Screen::width)) + "x" + std::to_string(int(Screen::height)) + " pixels");
    EM_ASM({
        var loop = $0;
        document.addEventListener('visibilitychange', function () { Module._vorrelPageHidden(loop, document.hidden ? 1 : 0); });
    }, &loop);
    Persist();  // whatever start-up wrote
    emscripten_set_main_loop_arg(Frame, &loop, 0, true);  // requestAnimationFrame; never returns
    return 0;
}

}  // namespace engine
