#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

// Spins its object about its own axes: eulerAngles x speed degrees per second of game time.
class Rotate : public engine::Component {
public:
    float speed = 1;
    glm::vec3 eulerAngles{0};

    void Update() override;
};
