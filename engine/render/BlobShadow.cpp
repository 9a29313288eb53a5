#include "engine/render/BlobShadow.h"

#include <algorithm>
#include <cmath>


#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderList.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {
// Lifted off the floor by this much so depth tests never let the floor show through.
constexpr float kLift = 0.04f;

std::shared_ptr<Texture> RadialAlpha() {
    const int n = 64;
    auto t = std::make_shared<Texture>(n, n);
    t->name = "Shadow";
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = (float(x) + 0.5f) / (n / 2.0f) - 1, dy = (float(y) + 0.5f) / (n / 2.0f) - 1;
            float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
            float a = 1 - r * r;  // dark in the middle, gone at the rim
            size_t i = (size_t(y) * n + size_t(x)) * 4;
            t->pixels[i] = t->pixels[i + 1] = t->pixels[i + 2] = 255;
            t->pixels[i + 3] = uint8_t(a * a * 255);
        }
    return t;
}
}  // namespace

const std::shared_ptr<Material>& BlobShadow::SharedMaterial() {
    static const std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>();
        mat->name = "BlobShadow";
        mat->color = Color(0, 0, 0, 1);
        mat->transparent = true;
        mat->decal = true;
        mat->unlit = true;
        mat->mainTexture = RadialAlpha();
        return mat;
    }();
    return m;
}

void BlobShadow::Collect(RenderList& list) {
    float alpha = opacity, grow = 1;
    if (caster.id() != ObjectId{}) {
        Renderer* c = caster.get();
        if (!c || !c->isActiveAndEnabled()) return;
        // Up in the air the shadow is fainter and smaller, gone from twice its size up.
        float height = c->transform().position().y - transform().position().y;
        float reach = 2 * std::max(size.x, size.y);
        float up = std::clamp(height / reach, 0.0f, 1.0f);
        alpha *= 1 - up;
        grow = 1 - 0.5f * up;
        if (alpha <= 0.01f) return;
    }
    static const std::shared_ptr<Mesh> quad = Primitives::Named("Quad");  // xy, facing -z
    const glm::mat4& world = transform().localToWorldMatrix();
    glm::vec3 at = glm::vec3(world * glm::vec4(center, 1)) + glm::vec3(0, kLift, 0);
    // Only the heading of the object turns the shadow: it always lies flat. The quad's x runs to the
    // right of the heading, its y along it and its z down; an object facing straight up or down
    // keeps the unturned heading.
    glm::vec2 h(world[2].x, world[2].z);
    float len = std::sqrt(h.x * h.x + h.y * h.y);
    h = len > 1e-6f ? h / len : glm::vec2(0, 1);
    const float sx = size.x * grow, sy = size.y * grow;
    glm::mat4 model(glm::vec4(h.y * sx, 0, -h.x * sx, 0), glm::vec4(h.x * sy, 0, h.y * sy, 0), glm::vec4(0, -1, 0, 0),
                    glm::vec4(at, 1));
    const Material& m = *SharedMaterial();
    list.Submit(*quad, m, model, m.color.WithAlpha(alpha), m.emissionColor);
}

}  // namespace engine
