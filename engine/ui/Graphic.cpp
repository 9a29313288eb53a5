/*
 * Maps a graphic's local rectangle through its world matrix to four screen corners for the render
 * list, and hit-tests the same RectTransform, looked up once and remembered.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderList.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void UiDrawContext::Quad(const RectTransform& rt, const Rect& r, const glm::vec4& uvRect, const Color& c,
                         const Texture* texture) const {
    const glm::mat4& m = rt.transform().localToWorldMatrix();
    // Corners run bottom-left, top-left, top-right, bottom-right.
    glm::vec2 local[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    glm::vec2 screen[4];
    for (int i = 0; i < 4; ++i) screen[i] = glm::vec2(m * glm::vec4(local[i], 0, 1));
    list.SubmitUiQuad(texture, screen, uvRect, c.WithAlpha(c.a * alpha), clip);
}

RectTransform* Graphic::rectTransform() const {
    // An empty Ref triggers a new lookup, so a RectTransform added later is still found.
    if (RectTransform* r = rect_.get()) return r;
    rect_ = GetComponent<RectTransform>();
    return rect_.get();
}

bool Graphic::Raycast(const glm::vec2& screen) const {
    RectTransform* rt = rectTransform();
    return rt && RectTransformUtility::RectangleContainsScreenPoint(*rt, screen, nullptr);
}

}  // namespace engine
