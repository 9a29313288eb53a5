/*
 * Gives an object a random heading and its renderers random materials, once, at start.
 */
#include "game/decor/RandomRotation.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

void RandomRotation::Start() {
    engine::SceneObject* target = rotationParent.get();
    if (!target) {
        engine::Log::Warning("RandomRotation on \"" + sceneObject().name + "\" has no rotationParent");
        return;
    }
    // 0 to 359: with 360 included, the heading 0 would come up twice as often.
    int k = engine::Random::Range(0, 360);
    target->transform().SetEulerAngles({0, float(k), 0});
    if (materials.empty()) return;
    // Drawn anew for each renderer, so parts of one object can differ.
    for (engine::MeshRenderer* r : target->GetComponentsInChildren<engine::MeshRenderer>())
        r->SetMaterial(materials[size_t(engine::Random::Range(0, int(materials.size())))]);
}
