/*
 * Resolves anchored rectangles against the parent chain and keeps the Transform's position in step
 * with them. Sizes are computed on request by walking up to the root, whose parent size counts as
 * zero, while links to the parent and the layout components are cached until the scene's structure
 * version changes.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

RectTransform* RectTransform::parentRect() const { return links().parent; }

void RectTransform::Relink() const {
    Transform* p = transform().parent();
    links_.parent = p ? p->sceneObject().GetComponent<RectTransform>() : nullptr;
    links_.fitter = GetComponent<ContentSizeFitter>();
    links_.group = GetComponent<VerticalLayoutGroup>();
    links_.element = GetComponent<LayoutElement>();
    links_.version = SceneObject::structureVersion;
}

Canvas* RectTransform::canvas() const { return sceneObject().GetComponentInParent<Canvas>(); }

glm::vec2 RectTransform::size() const {
    // One parent look-up per level: asking twice made deep trees cost 2^depth.
    const RectTransform* p = parentRect();
    return SizeIn(p ? p->size() : glm::vec2(0));
}

Rect RectTransform::rect() const { return RectOfSize(size()); }

glm::vec2 RectTransform::AnchorReference() const {
    RectTransform* p = parentRect();
    return p ? AnchorReferenceIn(p->rect()) : glm::vec2(0, 0);
}

void RectTransform::Apply() { Place(AnchorReference(), transform()); }

void RectTransform::SetAnchoredPosition(const glm::vec2& p) {
    // Written before Apply, because a changed field wins over whatever position the Transform
    // holds.
    Write(anchoredPosition_, p);
    Apply();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float s) {
    const RectTransform* p = parentRect();
    glm::vec2 parentSize = p ? p->size() : glm::vec2(0);
    int a = axis ? 1 : 0;
    glm::vec2 d = sizeDelta_;
    // SizeIn solved for sizeDelta: with a parent 200 wide and anchors 0.25 to 0.75, a size of 150
    // gives 150 - 100 = 50.
    d[a] = s - parentSize[a] * (anchorMax_[a] - anchorMin_[a]);
    Write(sizeDelta_, d);
}

void RectTransform::GetWorldCorners(glm::vec3 corners[4]) {
    // Places this object first, so the matrix below includes a pending anchoredPosition; ancestors
    // are not applied here.
    Apply();
    Rect r = rect();
    const glm::mat4& m = transform().localToWorldMatrix();
    glm::vec2 pts[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    for (int i = 0; i < 4; ++i) corners[i] = glm::vec3(m * glm::vec4(pts[i], 0, 1));
}

}  // namespace engine
