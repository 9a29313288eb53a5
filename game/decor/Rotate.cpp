/*
 * Turns by an amount scaled with deltaTime, so the speed does not depend on the frame rate.
 */
#include "game/decor/Rotate.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void Rotate::Update() { transform().Rotate(eulerAngles * speed * engine::Time::deltaTime); }
