#pragma once
// The follow-camera rig: virtual cameras compute a pose each frame; the CameraBrain on the real
// camera copies the pose of the live virtual camera with the highest priority, blending for
// blendTime seconds when that camera changes. Runs in Phase::CameraRig (after LateUpdate).
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Engine;

// Displaces its virtual camera (same object) by a read/write offset, after following.
class CameraOffset : public Component {
public:
    glm::vec3 offset{0};
};

// A candidate camera pose. With a follow target it sits at follow's position + followOffset
// (+ a CameraOffset on the same object) and keeps its own rotation, or looks at lookAt when set.
// Without a follow target it stays where its transform is (still displaced by CameraOffset).
class VirtualCamera : public Component {
public:
    int priority = 10;
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    glm::vec3 followOffset{0, 10, -10};
    float fieldOfView = 60;

    // The pose this camera asks for this frame (also written to its own transform).
    glm::vec3 statePosition() const { return position_; }
    glm::quat stateRotation() const { return rotation_; }
    // Computes the pose from the follow target and offsets.
    void UpdateState();

    void OnEnable() override;
    void OnDisable() override;

    int64_t activationOrder() const { return activation_; }

private:
    glm::vec3 position_{0};
    glm::quat rotation_{1, 0, 0, 0};
    Ref<CameraOffset> offsetExtension_;
    int64_t activation_ = 0;
};

// Drives the Camera on its object from the virtual cameras. A displacement that other components
// give the camera between two rig steps (a shake offset, say) is kept on top of the rig's pose
// until they take it back, so such offsets compose with the rig instead of being overwritten.
class CameraBrain : public Component {
public:
    float blendTime = 0.5f;        // seconds of an ease-in-out switch; 0 cuts
    bool ignoreTimeScale = false;  // blend on unscaled time

    // The virtual camera driving the camera (null when none is live).
    VirtualCamera* activeVirtualCamera() const { return live_.get(); }
    bool isBlending() const { return blendLeft_ > 0; }

    // One rig step: pick the live camera, update it, place the real camera.
    void Step(float dt);

    // Registers the rig step in Phase::CameraRig.
    static void Install(Engine& engine);

    void OnEnable() override;
    void OnDisable() override;

private:
    // Takes in what others changed since the last placement, then writes the rig pose with it.
    void Place(const glm::vec3& rigPosition, const glm::quat& rigRotation);

    Ref<VirtualCamera> live_;
    bool placed_ = false;
    glm::vec3 placedPosition_{0};           // what the last step wrote
    glm::quat placedRotation_{1, 0, 0, 0};
    glm::vec3 rigPosition_{0};              // the rig's pose in that write
    glm::quat rigRotation_{1, 0, 0, 0};
    glm::vec3 extraPosition_{0};            // others' displacement: world offset and local turn
    glm::quat extraRotation_{1, 0, 0, 0};
    glm::vec3 fromPosition_{0};
    glm::quat fromRotation_{1, 0, 0, 0};
    float fromFov_ = 60;
    float blendLeft_ = 0;
};

}  // namespace engine
