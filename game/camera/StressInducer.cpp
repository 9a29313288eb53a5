/*
 * Passes each receiver a stress computed from its distance, skipping those that would get zero.
 */
#include "game/camera/StressInducer.h"

#include <glm/geometric.hpp>

#include "engine/core/Engine.h"
#include "game/camera/StressReceiver.h"

float StressInducer::StressAt(float distance) const {
    // The negated tests also reject NaN and keep a zero range out of the division. With the
    // defaults, distance 20 gives 0.6 * (1 - 0.25) = 0.45.
    if (!(range > 0) || !(distance < range)) return 0;
    float d = distance / range;
    return maximumStress * (1 - d * d);
}

void StressInducer::Induce() {
    glm::vec3 at = transform().position();
    for (StressReceiver* r : engine::FindObjectsOfType<StressReceiver>()) {
        float stress = StressAt(glm::distance(at, r->transform().position()));
        if (stress != 0) r->InduceStress(stress);
    }
}
