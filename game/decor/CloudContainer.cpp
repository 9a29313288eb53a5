/*
 * Scatters copies of randomly chosen templates over a rectangle in one pass at start, as children
 * of this object.
 */
#include "game/decor/CloudContainer.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/SceneLoader.h"

void CloudContainer::Start() {
    if (!minXY || !maxXY || cloudTemplates.empty()) {
        engine::Log::Warning("CloudContainer on \"" + sceneObject().name + "\" needs minXY, maxXY and cloud templates; no clouds");
        return;
    }
    const glm::vec3 lo = minXY->position(), hi = maxXY->position();
    // The integer Range leaves out its upper end, hence the + 1: limits of 3 and 9 give 3 to 9
    // clouds.
    const int n = engine::Random::Range(minClouds, maxClouds + 1);
    for (int i = 0; i < n; ++i) {
        // Draws in this order: x, y, the template, the size.
        const float x = engine::Random::Range(lo.x, hi.x);
        const float y = engine::Random::Range(lo.y, hi.y);
        const engine::TemplateRef& shape = cloudTemplates[size_t(engine::Random::Range(0, int(cloudTemplates.size())))];
        engine::SceneObject* cloud = engine::Instantiate(shape, &transform());
        const float s = engine::Random::Range(minScale, maxScale);
        // Tested only after the size is drawn, so a failed copy does not shift the draws that
        // follow.
        if (!cloud) continue;
        cloud->transform().SetPosition({x, y, lo.z});
        cloud->transform().SetLocalScale({kWidthFactor * s, s, s});
    }
}
