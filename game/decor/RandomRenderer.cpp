/*
 * Hides all the alternatives before showing the drawn one, so it does not matter which were active
 * beforehand.
 */
#include "game/decor/RandomRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

void RandomRenderer::Start() {
    if (renderers.empty()) {
        engine::Log::Warning("RandomRenderer on \"" + sceneObject().name + "\" has no alternatives");
        return;
    }
    for (auto& r : renderers)
        if (r) r->SetActive(false);
    // An empty reference can be drawn as well, and then nothing is shown.
    if (engine::SceneObject* shown = renderers[size_t(engine::Random::Range(0, int(renderers.size())))].get())
        shown->SetActive(true);
}
