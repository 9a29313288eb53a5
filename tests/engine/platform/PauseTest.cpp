// The window's pause, through the real main loop on SDL's offscreen driver: SDL events pushed as a
// person would make them pause the game (no frames run, the pause is announced) and resume it, and
// the click that resumes reaches nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#define VORREL_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORREL_LEAK_CHECK 1
#endif
#endif
#ifdef VORREL_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/Modules.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/Application.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

enum class Act { Escape, P, FocusLost, Click };

void Push(Act a) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_Event e{};
    switch (a) {
        case Act::Escape:
        case Act::P:
            for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
                e = {};
                e.type = type;
                e.key.keysym.scancode = a == Act::Escape ? SDL_SCANCODE_ESCAPE : SDL_SCANCODE_P;
                SDL_PushEvent(&e);
            }
            break;
        case Act::FocusLost:
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
            e.window.windowID = SDL_GetWindowID(window);
            SDL_PushEvent(&e);
            break;
        case Act::Click:
            for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
                e = {};
                e.type = type;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.x = 50;
                e.button.y = 50;
                SDL_PushEvent(&e);
            }
            break;
    }
}

Uint32 PushLater(Uint32, void* act) {
    Push(*static_cast<Act*>(act));
    return 0;
}

// Pauses at frame 5 with one act, resumes 300 ms later with another (from a timer, since a paused
// game runs no frames), then quits at frame 15.
struct Script : Component {
    Act pause = Act::Escape, resume = Act::Escape;
    int frames = 0;
    std::vector<bool> pauses;
    double pausedAt = -1, resumedAt = -1;

    void Update() override {
        if (++frames == 5) {
            pausedAt = Time::unscaledTime;
            Push(pause);
            SDL_InitSubSystem(SDL_INIT_TIMER);
            SDL_AddTimer(300, PushLater, &resume);
        }
        if (resumedAt < 0 && !pauses.empty() && !pauses.back()) resumedAt = Time::unscaledTime;
        if (frames == 15) Application::Quit();
    }
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

// A sanitizer build's leak check at exit would report what the GL and X drivers keep for the life
// of the process: they are unloaded by then, so the report names no library or function that a
// suppression could match. The check skips what this thread allocates while the windows run.
struct WindowDriverAllocations {
#ifdef VORREL_LEAK_CHECK
    WindowDriverAllocations() { __lsan_disable(); }
    ~WindowDriverAllocations() { __lsan_enable(); }
#endif
};

TEST(WindowPause, KeysOrFocusLossPauseAndKeysOrAClickResume) {
    [[maybe_unused]] WindowDriverAllocations drivers;
    struct Case {
        Act pause, resume;
    } cases[] = {{Act::Escape, Act::Escape}, {Act::P, Act::Click}, {Act::FocusLost, Act::P}, {Act::Escape, Act::Click}};
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Log::muteStderr = true;
    for (const Case& c : cases) {
        Engine eng;
        InstallEngineModules(eng);
        SceneObject* canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        SceneObject* area = SceneObject::Create("Button", &canvas->transform());
        auto* rt = area->AddComponent<RectTransform>();
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({1, 1});
        rt->SetSizeDelta({0, 0});
        area->AddComponent<Image>();
        int clicks = 0;
        area->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
        auto* script = SceneObject::Create("Script")->AddComponent<Script>();
        script->pause = c.pause;
        script->resume = c.resume;

        PlatformOptions o;
        o.fixedStep = true;
        o.width = o.height = 200;
        o.maxFrames = 200;
        int rc = RunMainLoop(eng, o);
        if (rc != 0 && script->frames == 0) GTEST_SKIP() << "no offscreen GL window here";
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(script->pauses, (std::vector<bool>{true, false})) << int(c.pause) << " then " << int(c.resume);
        EXPECT_EQ(script->frames, 15);
        // Fixed steps: the pause itself took no game time, a frame or two at most went by.
        EXPECT_LT(script->resumedAt - script->pausedAt, 3.5 / 60);
        EXPECT_EQ(clicks, 0) << "the click that resumes reaches nothing";
    }
    Log::muteStderr = false;
}

}  // namespace
