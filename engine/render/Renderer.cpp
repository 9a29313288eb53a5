/*
 * Keeps a list of existing renderers and gives each one a private material on demand. Constructors
 * append to the engine state's list and record the index, which the destructor uses to unlist
 * without a search. material() marks its copy through own_, and the two ways of replacing the
 * material set an unshared copy aside so that a later call refills it instead of allocating.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {
struct RendererList : EngineState {
    std::vector<Renderer*> renderers;
};
std::vector<Renderer*>& Registry() { return State<RendererList>().renderers; }
}  // namespace

Renderer::Renderer() {
    slot_ = Registry().size();
    Registry().push_back(this);
}

Renderer::Renderer(const Renderer& other) : Component(other), sharedMaterial(other.sharedMaterial) {
    slot_ = Registry().size();
    Registry().push_back(this);
}

Renderer& Renderer::operator=(const Renderer& other) {
    Component::operator=(other);
    KeepOwnAsSpare();
    sharedMaterial = other.sharedMaterial;
    own_.reset();  // an own material made by the original is not the copy's own
    return *this;
}

Renderer::~Renderer() {
    auto& list = Registry();
    assert(slot_ < list.size() && list[slot_] == this && "swap-remove of a listed object");
    // The last entry fills the hole and must learn its new slot: destroying slot 0 of three moves
    // entry 2 there.
    list[slot_] = list.back();
    list[slot_]->slot_ = slot_;
    list.pop_back();
}

const std::vector<Renderer*>& Renderer::all() { return Registry(); }

void Renderer::KeepOwnAsSpare() {
    // The two owners are sharedMaterial and the local own; a third means someone else still uses
    // it.
    if (std::shared_ptr<Material> own = own_.lock(); own && own == sharedMaterial && own.use_count() == 2)
        spare_ = std::move(own);
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    KeepOwnAsSpare();
    sharedMaterial = std::move(m);
}

void Renderer::Reserve() {
    if (spare_) return;
    spare_ = std::make_shared<Material>();
    const size_t from = sharedMaterial ? sharedMaterial->name.size() : Material::Default()->name.size();
    spare_->name.reserve(std::max<size_t>(from + sizeof(" (Instance)"), 64));
}

Material* Renderer::material() {
    if (!sharedMaterial || own_.lock() != sharedMaterial) {
        const Material& from = sharedMaterial ? *sharedMaterial : *Material::Default();
        // Refilling the spare from itself would only lengthen its name, so that case makes a new
        // instance.
        if (spare_ && spare_.get() != &from) {
            *spare_ = from;
            spare_->name += " (Instance)";  // as Instantiate names it
            sharedMaterial = std::move(spare_);
        } else {
            sharedMaterial = from.Instantiate();
        }
        own_ = sharedMaterial;
    }
    return sharedMaterial.get();
}

}  // namespace engine
