#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace engine {

// A soft dark disc lying flat under an object, so it stands on the floor instead of floating.
// Every shadow shares one quad mesh, one radial-alpha texture and one material: any number of
// them costs one instanced draw, made after the opaque world and before other transparent things.
class BlobShadow : public Renderer {
public:
    glm::vec2 size{2, 2};  // extent along the object's x and z in metres; turns with its heading
    glm::vec3 center{0};   // the point (in the object's space) the shadow lies at: its base by default
    float opacity = 0.45f;
    // When set, the shadow shows only while this renderer is live, and fades and shrinks while the
    // caster is up in the air (a figure dropping in) above the shadow.
    Ref<Renderer> caster;

    void Collect(RenderList& list) override;

    // The material every shadow draws with; shared by all engines, never edited.
    static const std::shared_ptr<Material>& SharedMaterial();
};

}  // namespace engine
