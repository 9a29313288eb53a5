#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/CameraRig.h"

class Level;

// Pulls the follow camera back one step per stickman the player links, up to a maximum, and
// points the rig at the player's leader once the level is loaded.
class CameraOffsetManager : public engine::Component {
public:
    glm::vec3 difference{0, 1, -1};  // added to the target per link
    glm::vec3 maxOffset{0, 3, -3};   // only its length counts
    float time = 0.3f;               // seconds of one glide (scaled time)
    engine::Ref<engine::CameraOffset> cameraOffset;
    glm::vec3 targetOffset{0};
    engine::RoutineHandle offsetChanger;

    // One step further out, unless the target is already at least maxOffset long.
    void AddOffset();
    // Glides the rig's offset linearly to the target over `time`.
    engine::Routine ChangeCameraOffset(glm::vec3 target);
    void OnLevelLoaded(Level* level);

    void Start() override;
    void OnDestroy() override;
};
