/*
 * Tracks every Renderer in one global vector and gives each one a private material copy on demand.
 */
#include "engine/render/Renderer.h"

namespace engine {

namespace {
std::vector<Renderer*>& Registry() {
    // Never freed: objects held by other statics may die after this one.
    static auto* list = new std::vector<Renderer*>();
    return *list;
}
}  // namespace

Renderer::Renderer() {
    slot_ = Registry().size();
    Registry().push_back(this);
}

Renderer::~Renderer() {
    auto& list = Registry();
    // The last entry fills the freed slot and learns its new index, so removal needs no search.
    list[slot_] = list.back();
    list[slot_]->slot_ = slot_;
    list.pop_back();
}

const std::vector<Renderer*>& Renderer::all() { return Registry(); }

Material* Renderer::material() {
    // A mismatch means another material was assigned since the last copy.
    if (!sharedMaterial || own_.lock() != sharedMaterial) {
        sharedMaterial = (sharedMaterial ? *sharedMaterial : *Material::Default()).Instantiate();
        own_ = sharedMaterial;
    }
    return sharedMaterial.get();
}

}  // namespace engine
