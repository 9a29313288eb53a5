#pragma once
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Ray.h"

namespace engine {

// A perspective camera looking along its transform's forward (+z), up along its up, with the
// screen's x to its right. Screen points are pixels with the origin bottom-left (as Input gives
// them); their z is the distance in front of the camera along its forward.
class Camera : public Component {
public:
    Camera();
    Camera(const Camera& other);
    Camera& operator=(const Camera& other);
    ~Camera() override;

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

    // The live camera on an object tagged "MainCamera", else the first live camera; null if none.
    static Camera* main();

    int pixelWidth() const;   // the screen's size
    int pixelHeight() const;
    float aspect() const;
    glm::mat4 worldToCameraMatrix() const;  // GL convention: looks along -z
    glm::mat4 projectionMatrix() const;

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;  // x, y in 0..1
    // screen.z is the distance in front of the camera.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    // From the camera position through the screen point.
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    Ray ViewportPointToRay(const glm::vec2& viewport) const;

private:
    // The view and projection as of the current inputs; rebuilt only when one of them changed.
    const glm::mat4& CachedView() const;
    const glm::mat4& CachedProjection() const;

    size_t slot_ = 0;
    // HUD code projects many points a frame; the inverse is redone only when the camera moved.
    mutable uint64_t viewStamp_ = 0;  // world stamp of the transform it was made from (0: none yet)
    mutable glm::mat4 view_{1};
    // The inputs the projection was made from.
    mutable bool projValid_ = false;
    mutable float projFov_ = 0, projNear_ = 0, projFar_ = 0;
    mutable int projWidth_ = 0, projHeight_ = 0;
    mutable glm::mat4 projection_{1};
};

}  // namespace engine
