/*
 * Finds the main camera once at start; while there is none, the rotation is left alone.
 */
#include "game/camera/RotateTowardsCamera.h"

#include "engine/core/Transform.h"

void RotateTowardsCamera::Start() { camera = engine::Camera::main(); }

void RotateTowardsCamera::LateUpdate() {
    if (camera) transform().LookAt(camera->transform().position());
}
