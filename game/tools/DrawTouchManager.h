#pragma once
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "game/core/EngineChannel.h"
#include "game/core/GenericVoidDelegate.h"
#include "game/tools/TouchInfo.h"

// Draws a stroke on the floor with the primary pointer: floor points under the pointer, lifted a
// little, shown as a line that thins with depth, and handed out in one notification on release.
// A press that hits a blocking layer (or misses the floor) starts no stroke.
class DrawTouchManager : public engine::Component {
public:
    static constexpr float drawPrecision = 0.2f;              // least floor distance between points
    static constexpr float drawWidthNormalizationVal = 350;   // depth scale of the width curve
    static constexpr float kLift = 0.3f;                      // points sit this far above the floor
    static constexpr float kRayLength = 1000;

    engine::Ref<engine::Camera> mainCamera;
    uint32_t floorMask = 0;
    uint32_t blockMask = 0;
    engine::Ref<engine::LineRenderer> drawLineRenderer;
    engine::AnimationCurve drawCurve;
    std::vector<glm::vec3> touchPositions;  // lifted points of the current (or last) stroke

    // The stroke-finished channel, one per engine; handlers read the points during the call.
    struct Channels : engine::EngineState {
        CallbackGenerics::GenericVoidDelegate<TouchInfo> OnDrawFinishedDelegate;
    };
    static constexpr CallbackGenerics::EngineChannel<&Channels::OnDrawFinishedDelegate> OnDrawFinishedDelegate{};

    // Adds one floor point (unlifted) to the stroke.
    void UpdateLine(glm::vec3 newPos);
    void AddPos(glm::vec3 newPos);
    // Notifies the listeners and hides the line; the points stay until the next stroke starts.
    void TouchFinished();
    // The width value of a point at depth z: thinner further away, within [0.5, 2].
    static float WidthAtDepth(float z);

    void Start() override;
    void Update() override;

private:
    // The floor point under the pointer, when the floor is hit and no blocking layer is.
    bool FloorUnderPointer(glm::vec3& point) const;
    void RebuildWidthCurve();
};
