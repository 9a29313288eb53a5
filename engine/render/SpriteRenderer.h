#pragma once
#include <memory>

#include "engine/core/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace engine {

// A textured quad in the 3D world, in the object's xy plane, sized by the sprite's pixels per unit.
// The colour tints the sprite without a material copy.
class SpriteRenderer : public Renderer {
public:
    Color color{1, 1, 1, 1};
    std::shared_ptr<Sprite> sprite;

    void Collect(RenderList& list) override;

private:
    std::shared_ptr<Material> spriteMaterial_;  // per-texture unlit transparent material
};

}  // namespace engine
