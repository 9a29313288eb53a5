/*
 * Works out which part of the rectangle and of the sprite an image shows, then submits it as one
 * quad. Aspect fitting comes first, so a fill is measured on the fitted area.
 */
#include "engine/ui/Image.h"

#include <algorithm>

namespace engine {

void Image::DrawnArea(Rect& r, glm::vec4& uv) const {
    r = rectTransform() ? rectTransform()->rect() : Rect{};
    uv = sprite ? sprite->uvRect : glm::vec4(0, 0, 1, 1);
    if (preserveAspect && sprite && sprite->size().x > 0 && sprite->size().y > 0 && r.width > 0 && r.height > 0) {
        float aspect = sprite->size().x / sprite->size().y;
        // The rectangle is wider than the sprite: a square sprite in 200x100 gets width 100 and
        // moves right by 50.
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    if (type != ImageType::Filled) return;
    float f = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fillMethod == FillMethod::Horizontal) {
        float w = r.width * f, uw = uv.z * f;
        // Origin 1 keeps the right end. At fill 0.25 both the rectangle and the uv start three
        // quarters along.
        if (fillOrigin == 1) {
            r.x += r.width - w;
            uv.x += uv.z - uw;
        }
        r.width = w;
        uv.z = uw;
    } else {
        // uv y runs down: the bottom of the rectangle is the end of the uv span.
        float h = r.height * f, uh = uv.w * f;
        if (fillOrigin == 1)
            r.y += r.height - h;
        else
            uv.y += uv.w - uh;
        r.height = h;
        uv.w = uh;
    }
}

void Image::Populate(const UiDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r;
    glm::vec4 uv;
    DrawnArea(r, uv);
    // A fill of 0 ends here and draws nothing.
    if (r.width <= 0 || r.height <= 0) return;
    ctx.Quad(*rt, r, uv, color, sprite ? sprite->texture.get() : nullptr);
}

}  // namespace engine
