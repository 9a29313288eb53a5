/*
 * Turns a sprite into one scaled, tinted quad in the frame's list, using the assigned material or
 * a cached one built from the sprite's texture.
 */
#include "engine/render/SpriteRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderList.h"

namespace engine {

void SpriteRenderer::Collect(RenderList& list) {
    if (!sprite || !sprite->texture) return;
    const Material* m = sharedMaterial.get();
    if (!m) {
        // Rebuilt only when the texture changes, so an unchanged sprite allocates no material per
        // frame.
        if (!spriteMaterial_ || spriteMaterial_->mainTexture != sprite->texture) {
            spriteMaterial_ = std::make_shared<Material>();
            spriteMaterial_->name = "Sprite";
            spriteMaterial_->transparent = true;
            spriteMaterial_->unlit = true;
            spriteMaterial_->mainTexture = sprite->texture;
        }
        m = spriteMaterial_.get();
    }
    // Pixels become world units: 64 pixels at 100 per unit give 0.64.
    glm::vec2 size = sprite->size() / (sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100.0f);
    glm::mat4 model = glm::scale(transform().localToWorldMatrix(), glm::vec3(size, 1));
    list.Submit(*Primitives::Named("Quad"), *m, model, m->color * color, m->emissionColor);
}

}  // namespace engine
