#pragma once
// A small world for the tool tests: the engine modules, a camera looking straight down from 50
// units, a 200 x 200 floor collider on layer kFloor, and pointer helpers that press, move and release
// over world points the way a person's finger would.
#include <gtest/gtest.h>

#include "engine/Modules.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/GameTypes.h"
#include "game/core/GlobalCallbacks.h"

namespace tool_test {

using namespace engine;

// The engine modules and the game's types in a fresh engine (default screen size, no pointer).
class ToolEngine : public ::testing::Test {
protected:
    ToolEngine() {
        Log::muteStderr = true;
        InstallEngineModules(eng);
        RegisterGameTypes();
    }
    ~ToolEngine() override { Log::muteStderr = false; }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) eng.Step(1.0f / 60);
    }
    void Send(PointerEventType type, glm::vec2 screen) {
        Input::Queue({type, screen, 0});
        Step();
    }
    glm::vec2 ScreenOf(glm::vec3 world) const { return glm::vec2(Camera::main()->WorldToScreenPoint(world)); }

    Engine eng;
};

class ToolWorld : public ToolEngine {
protected:
    static constexpr int kFloor = 8;
    static constexpr int kBlock = 9;

    ToolWorld() {
        SceneObject* camObj = SceneObject::Create("Camera");
        camObj->tag = "MainCamera";
        camObj->transform().SetPosition({0, 50, 0});
        camObj->transform().SetEulerAngles({90, 0, 0});
        camera = camObj->AddComponent<Camera>();
        floor = Box("Floor", {0, -0.5f, 0}, {200, 1, 200}, kFloor);
    }

    SceneObject* Box(const char* name, glm::vec3 at, glm::vec3 size, int layer) {
        SceneObject* o = SceneObject::Create(name);
        o->layer = layer;
        o->transform().SetPosition(at);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    void Press(glm::vec3 world) { Send(PointerEventType::Down, ScreenOf(world)); }
    void MoveTo(glm::vec3 world) { Send(PointerEventType::Move, ScreenOf(world)); }
    void Release() { Send(PointerEventType::Up, Input::mousePosition()); }

    Camera* camera = nullptr;
    SceneObject* floor = nullptr;
};

}  // namespace tool_test
