// Runs the FeedbackSandbox scene in a window and presses its controls with the pointer at given
// game times, the way a person would, then writes a screenshot:
//   --tap NAME@T     press and release the control named NAME at game time T (0.1 s apart)
//   --press NAME@T   press it at T and keep it held
// NAME is a scene object (the sandbox's or the ad network's, e.g. "Close").
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Modules.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/Application.h"
#include "engine/platform/Platform.h"
#include "engine/ui/RectTransform.h"
#include "game/GameTypes.h"

using namespace engine;

namespace {

struct Press {
    std::string name;
    double at;
    bool release;
    int sent = 0;  // 0 nothing, 1 down, 2 up
};

SceneObject* FindAnywhere(Engine& eng, const std::string& name) {
    if (SceneObject* o = eng.scenes().activeScene().Find(name)) return o;
    return eng.scenes().persistentScene().Find(name);
}

bool Centre(Engine& eng, const std::string& name, glm::vec2& at) {
    SceneObject* o = FindAnywhere(eng, name);
    auto* rt = o ? o->GetComponent<RectTransform>() : nullptr;
    if (!rt) return false;
    glm::vec3 c[4];
    rt->GetWorldCorners(c);
    at = (glm::vec2(c[0]) + glm::vec2(c[2])) * 0.5f;
    return true;
}

void Play(Engine& eng, std::vector<Press>& presses) {
    for (auto& p : presses) {
        glm::vec2 at;
        if (p.sent == 0 && Time::time >= p.at) {
            if (!Centre(eng, p.name, at)) {
                std::fprintf(stderr, "feedback shot: no control named %s at t=%.2f\n", p.name.c_str(), double(Time::time.get()));
                p.sent = 2;
                continue;
            }
            Input::Queue({PointerEventType::Down, at, 0});
            p.sent = 1;
        } else if (p.sent == 1 && p.release && Time::time >= p.at + 0.1 && Centre(eng, p.name, at)) {
            Input::Queue({PointerEventType::Up, at, 0});
            p.sent = 2;
        }
    }
}

bool ParsePress(const std::string& arg, bool release, std::vector<Press>& into) {
    size_t at = arg.rfind('@');
    if (at == std::string::npos || at == 0) return false;
    into.push_back({arg.substr(0, at), std::strtod(arg.c_str() + at + 1, nullptr), release});
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    PlatformOptions o;
    std::vector<Press> presses;
    std::string dataDir;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        bool ok = true;
        if (a == "--screenshot") o.screenshotPath = next();
        else if (a == "--at") o.screenshotAt = std::strtof(next().c_str(), nullptr);
        else if (a == "--data-dir") dataDir = next();
        else if (a == "--tap") ok = ParsePress(next(), true, presses);
        else if (a == "--press") ok = ParsePress(next(), false, presses);
        else ok = false;
        if (!ok) {
            std::fprintf(stderr, "usage: %s --screenshot FILE --at T [--data-dir DIR] [--tap NAME@T] [--press NAME@T]\n", argv[0]);
            return 2;
        }
    }
    Engine eng;  // first: paths and every other setting live in the engine
    Application::SetDataPath(VORREL_SOURCE_DIR "/assets");
    if (!dataDir.empty()) Application::SetPersistentDataPath(dataDir);
    InstallEngineModules(eng);
    RegisterGameTypes();
    eng.AddHook(Phase::Input, [&](float) { Play(eng, presses); });
    eng.scenes().LoadScene("FeedbackSandbox");
    return RunMainLoop(eng, o);
}
