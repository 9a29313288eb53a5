#pragma once
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// Keeps a UI block (a leader's name and flag) over a unit on screen, so it always faces the
// camera. On its first frame it moves its object onto the HUD canvas; it removes that object when
// the unit it follows is gone.
class LeaderLabel : public engine::Component {
public:
    engine::Ref<engine::Transform> target;  // the unit; its parent when none is given
    glm::vec3 worldOffset{0, 8, 0};         // above the unit, in world units
    std::string canvasName = "HUD";         // the canvas to live on (any root canvas when missing)

    void Start() override;
    void LateUpdate() override;
};
