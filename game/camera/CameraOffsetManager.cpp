/*
 * Keeps a target offset that grows step by step and a routine that glides the camera's offset
 * towards it. Start takes the current offset as the first target, so steps add to whatever the
 * scene set. The level-loaded callback only aims the rig and raises its priority; stepping does
 * not depend on it.
 */
#include "game/camera/CameraOffsetManager.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/core/GlobalCallbacks.h"
// Cycle: the manager reads the level record LevelLoadedDlg hands it (camera <-> match).
#include "game/match/Level.h"

void CameraOffsetManager::Start() {
    cameraOffset = GetComponent<engine::CameraOffset>();
    if (cameraOffset)
        targetOffset = cameraOffset->offset;
    else
        engine::Log::Error("CameraOffsetManager on \"" + sceneObject().name + "\" has no CameraOffset beside it");
    GlobalCallbacks::LevelLoadedDlg.Register({this, &CameraOffsetManager::OnLevelLoaded});
}

void CameraOffsetManager::OnDestroy() {
    GlobalCallbacks::LevelLoadedDlg.Unregister({this, &CameraOffsetManager::OnLevelLoaded});
}

void CameraOffsetManager::OnLevelLoaded(Level* level) {
    // Unregistering first makes this a one-time handler, even when the rig turns out to be
    // missing.
    GlobalCallbacks::LevelLoadedDlg.Unregister({this, &CameraOffsetManager::OnLevelLoaded});
    auto* rig = GetComponent<engine::VirtualCamera>();
    if (!rig) {
        engine::Log::Error("CameraOffsetManager on \"" + sceneObject().name + "\" has no VirtualCamera beside it");
        return;
    }
    if (level && level->player) rig->follow = &level->player->transform();
    rig->priority = 10;
}

// The length is tested before the step. With the defaults and a start at zero, three calls reach
// (0, 3, -3) and the fourth is refused; a larger step can carry the target past the limit.
void CameraOffsetManager::AddOffset() {
    if (glm::length(targetOffset) >= glm::length(maxOffset)) return;
    targetOffset += difference;
    if (offsetChanger) StopRoutine(offsetChanger);
    offsetChanger = StartRoutine(ChangeCameraOffset(targetOffset));
}

engine::Routine CameraOffsetManager::ChangeCameraOffset(glm::vec3 target) {
    if (!cameraOffset) co_return;
    // Starting from the offset as it is now lets a glide that replaces an interrupted one go on
    // without a jump.
    glm::vec3 start = cameraOffset->offset;
    float t = 0;
    while (t <= time) {
        // Fetched again each frame, since the extension may have gone while the routine was
        // suspended.
        engine::CameraOffset* extension = cameraOffset.get();
        if (!extension) co_return;
        float f = time > 0 ? std::clamp(t / time, 0.0f, 1.0f) : 1.0f;
        extension->offset = start + (target - start) * f;
        co_await engine::WaitForEndOfFrame();
        t += engine::Time::deltaTime;
    }
    offsetChanger = {};
}
