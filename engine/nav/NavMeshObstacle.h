#pragma once
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

// A box that carves the nav mesh while live (uncarves when disabled or destroyed). Moving it more
// than carvingMoveThreshold re-carves at the new place. Rotation about y is honoured.
class NavMeshObstacle : public Component {
public:
    glm::vec3 center{0};
    glm::vec3 size{1};
    bool carving = true;  // without carving the obstacle has no effect on agents
    float carvingMoveThreshold = 0.1f;

    // True once the carve is in the mesh (tile rebuilds finish in the navigation step).
    bool carved() const { return ref_ != 0; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    ~NavMeshObstacle() override;

private:
    friend class NavWorld;
    uint32_t ref_ = 0;
    bool registered_ = false;
    glm::vec3 carvedAt_{0};
    float carvedYaw_ = 0;
    int worldIndex_ = -1;
};

}  // namespace engine
