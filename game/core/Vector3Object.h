#pragma once
#include <glm/vec3.hpp>

// A data asset holding one editable 3D vector.
class Vector3Object {
public:
    glm::vec3 Value{0, 0, 0};
};
