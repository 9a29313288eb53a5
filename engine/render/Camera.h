#pragma once
#include <limits>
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
    size_t slot_ = 0;
    // HUD code projects many points a frame; the inverse is redone only when the camera moved.
    mutable glm::mat4 viewOf_{std::numeric_limits<float>::quiet_NaN()};  // world matrix it was made from
    mutable glm::mat4 view_{1};
};

}  // namespace engine
