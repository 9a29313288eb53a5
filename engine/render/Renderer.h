#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

class RenderList;

// Base of every component that draws in the 3D world. Subclasses (MeshRenderer, SpriteRenderer,
// LineRenderer, engine/anim's StickFigureRenderer) put their instances into the frame's list in
// Collect, which the render phase calls on every live renderer.
class Renderer : public Component {
public:
    Renderer();
    Renderer(const Renderer& other);
    Renderer& operator=(const Renderer& other);
    ~Renderer() override;

    // The material as assigned; shared with every renderer that was given the same one.
    std::shared_ptr<Material> sharedMaterial;

    // This renderer's own material: the first call copies the shared one, and from then on
    // sharedMaterial is that copy. Changing it touches no other renderer.
    Material* material();
    // Assigns a material (shared, not copied), dropping any own copy (kept for the next material()).
    void SetMaterial(std::shared_ptr<Material> m);
    // The material to draw with: sharedMaterial, or the default when none is set.
    const Material& drawMaterial() const { return sharedMaterial ? *sharedMaterial : *Material::Default(); }

    virtual void Collect(RenderList& list) = 0;
    // A spare material for the first material() call, named long enough for its copy's name.
    void Reserve() override;

    // Every renderer that exists (live or not), in creation order with holes compacted.
    static const std::vector<Renderer*>& all();

private:
    // An own material that only this renderer still holds becomes the spare.
    void KeepOwnAsSpare();
    std::weak_ptr<Material> own_;  // the copy made by material(); weak, so a reused address never passes for it
    std::shared_ptr<Material> spare_;  // the own copy of this storage's last life, filled again by material()
    size_t slot_ = 0;
};

}  // namespace engine
