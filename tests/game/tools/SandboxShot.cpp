// Runs the DrawSandbox scene in a window with a pointer script, the way a mouse would draw a loop
// on the floor, and writes a screenshot: with --hold the button is still down at the shot (the
// line), otherwise it is released half way (the extruded solid).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <glm/gtc/constants.hpp>

#include "engine/Modules.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/Application.h"
#include "engine/platform/Platform.h"
#include "game/GameTypes.h"

using namespace engine;

namespace {

// The pointer at game time t: down at 0.3 s, a loop of 1.2 s on the lower half of the screen.
struct Script {
    bool release = true;
    int sent = 0;  // events sent so far: 0 none, 1 down, 2 moving, 3 up

    void Play() {
        double t = Time::time;
        if (t < 0.3) return;
        float f = float(std::min(1.0, (t - 0.3) / 1.2));
        float a = f * glm::two_pi<float>() * 1.1f;
        glm::vec2 p{270 - 140 * std::cos(a), 330 + 110 * std::sin(a) + 60 * f};
        if (sent == 0) {
            Input::Queue({PointerEventType::Down, p, 0});
            sent = 1;
        } else if (f < 1) {
            Input::Queue({PointerEventType::Move, p, 0});
        } else if (release && sent < 3) {
            Input::Queue({PointerEventType::Up, p, 0});
            sent = 3;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    PlatformOptions o;
    Script script;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--screenshot") o.screenshotPath = next();
        else if (a == "--at") o.screenshotAt = std::strtof(next(), nullptr);
        else if (a == "--hold") script.release = false;
        else {
            std::fprintf(stderr, "unknown flag %s\n", a.c_str());
            return 2;
        }
    }
    Engine eng;  // first: paths and every other setting live in the engine
    Application::SetDataPath(VORREL_SOURCE_DIR "/assets");
    InstallEngineModules(eng);
    RegisterGameTypes();
    // After the input module's own hook: the events apply at the next frame, as the window's would.
    eng.AddHook(Phase::Input, [&](float) { script.Play(); });
    eng.scenes().LoadScene("DrawSandbox");
    return RunMainLoop(eng, o);
}
