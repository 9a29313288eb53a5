#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

// A billboard: keeps its object's forward axis pointed at the camera, world up as up.
class RotateTowardsCamera : public engine::Component {
public:
    engine::Ref<engine::Camera> camera;  // the scene's main camera, found at start

    void Start() override;
    // After the frame's movement, so the label faces where the camera is this frame.
    void LateUpdate() override;
};
