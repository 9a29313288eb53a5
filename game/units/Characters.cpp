/*
 * Counts time down each frame and destroys the object at zero.
 */
#include "game/units/Characters.h"

#include "engine/core/Time.h"

void AutoDieBehaviour::Update() {
    time -= engine::Time::deltaTime;
    if (time <= 0) engine::Destroy(sceneObject());
}
