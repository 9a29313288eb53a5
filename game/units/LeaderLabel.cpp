#include "game/units/LeaderLabel.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

void LeaderLabel::Start() {
    if (!target) target = transform().parent();
    engine::Canvas* chosen = nullptr;
    for (engine::Canvas* c : engine::Canvas::Live()) {
        if (!c->isRootCanvas()) continue;
        if (c->sceneObject().name == canvasName) {
            chosen = c;
            break;
        }
        if (!chosen) chosen = c;
    }
    if (chosen) {
        // Behind the rest of the HUD, so the joystick and panels draw over labels.
        transform().SetParent(&chosen->transform(), false);
        transform().SetAsFirstSibling();
    }
    LateUpdate();
}

void LeaderLabel::LateUpdate() {
    engine::Transform* unit = target.get();
    if (!unit) {
        engine::Destroy(sceneObject());
        return;
    }
    engine::Camera* cam = engine::Camera::main();
    if (!cam || !engine::UiSystem::Seen()) return;
    glm::vec3 screen = cam->WorldToScreenPoint(unit->position() + worldOffset);
    // Behind the camera: park it off screen rather than mirrored.
    if (screen.z <= 0) screen = {-10000, -10000, 0};
    transform().SetPosition({screen.x, screen.y, 0});
}
