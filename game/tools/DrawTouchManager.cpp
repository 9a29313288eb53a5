/*
 * Samples the floor under the pointer into a list of points and mirrors them in a line renderer. A
 * press that finds the floor empties both and adds the first point, holding adds more as the
 * pointer travels, and release hands the list to the listeners before the line is emptied. The
 * list is filled even without a line renderer.
 */
#include "game/tools/DrawTouchManager.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "game/services/HapticManager.h"

using engine::Input;
using engine::Physics;

void DrawTouchManager::Start() {
    if (!mainCamera) engine::Log::Error("DrawTouchManager on \"" + sceneObject().name + "\" has no mainCamera: nothing can be drawn");
    if (!drawLineRenderer) engine::Log::Warning("DrawTouchManager on \"" + sceneObject().name + "\" has no drawLineRenderer: strokes are not shown");
}

void DrawTouchManager::Update() {
    glm::vec3 point;
    if (Input::GetMouseButtonDown(0)) {
        if (!FloorUnderPointer(point)) return;
        touchPositions.clear();
        if (drawLineRenderer) drawLineRenderer->SetPositionCount(0);
        UpdateLine(point);
    } else if (Input::GetMouseButton(0) && !touchPositions.empty()) {
        if (!FloorUnderPointer(point)) return;
        // Takes the lift off again so that two floor points are compared. Otherwise a still
        // pointer would measure 0.3, above the 0.2 threshold, and add a point every frame.
        glm::vec3 previous = touchPositions.back() - glm::vec3(0, kLift, 0);
        if (glm::distance(point, previous) >= drawPrecision) UpdateLine(point);
    } else if (Input::GetMouseButtonUp(0)) {
        TouchFinished();
    }
}

bool DrawTouchManager::FloorUnderPointer(glm::vec3& point) const {
    engine::Camera* cam = mainCamera.get();
    if (!cam) return false;
    engine::Ray ray = cam->ScreenPointToRay(Input::mousePosition());
    engine::RaycastHit hit;
    if (!Physics::Raycast(ray, hit, kRayLength, floorMask)) return false;
    // Distances are not compared, so a blocker within the ray's length rejects the point whether
    // it lies before or behind the floor.
    if (Physics::Raycast(ray, kRayLength, blockMask)) return false;
    point = hit.point;
    return true;
}

void DrawTouchManager::UpdateLine(glm::vec3 newPos) { AddPos(newPos); }

void DrawTouchManager::AddPos(glm::vec3 newPos) {
    glm::vec3 lifted = newPos + glm::vec3(0, kLift, 0);
    touchPositions.push_back(lifted);
    if (engine::LineRenderer* line = drawLineRenderer.get()) {
        // The line must grow first: the new point goes into the slot this adds.
        line->SetPositionCount(line->positionCount() + 1);
        line->SetPosition(line->positionCount() - 1, lifted);
    }
    RebuildWidthCurve();
    HapticPlugin::HapticManager::Selection();
}

// Depth 0 gives 0.8 and depth 35 gives 0.7; from 105 on the width stays at 0.5, and from -420 down
// at 2.
float DrawTouchManager::WidthAtDepth(float z) { return std::clamp(0.8f - z / drawWidthNormalizationVal, 0.5f, 2.0f); }

void DrawTouchManager::RebuildWidthCurve() {
    engine::LineRenderer* line = drawLineRenderer.get();
    if (!line) return;
    int n = line->positionCount();
    std::vector<engine::Keyframe> keys;
    keys.reserve(size_t(n));
    // Four points get the times 0, 0.25, 0.5 and 0.75. Each added point shifts the earlier times,
    // so the whole curve is rebuilt instead of extended.
    for (int k = 0; k < n; ++k) keys.push_back({.time = float(k) / float(n), .value = WidthAtDepth(line->GetPosition(k).z)});
    drawCurve = engine::AnimationCurve(std::move(keys));
    line->widthCurve = drawCurve;
}

void DrawTouchManager::TouchFinished() {
    // TouchInfo refers to the list itself, so it is not emptied here. The line still holds its
    // positions while the listeners run.
    OnDrawFinishedDelegate.NotifyAction(TouchInfo{touchPositions, drawLineRenderer});
    if (drawLineRenderer) drawLineRenderer->SetPositionCount(0);
}
