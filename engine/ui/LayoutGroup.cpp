#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// f(rt, element, size) for each active child laid out by the group, in sibling order. The size is
// the child's size(): its parent rectangle is the group's, of the given size.
template <class F>
void ForEachLayoutChild(const Transform& t, const glm::vec2& groupSize, F&& f) {
    for (int i = 0; i < t.childCount(); ++i) {
        SceneObject& child = t.GetChild(i)->sceneObject();
        if (!child.activeSelf()) continue;
        auto* rt = child.GetComponent<RectTransform>();
        if (!rt) continue;
        auto* le = rt->layoutElement();
        if (le && le->ignoreLayout) continue;
        f(*rt, le, rt->SizeIn(groupSize));
    }
}

// A preferred height of 0 counts as set; a negative one falls back to the child's own height.
float ChildHeight(LayoutElement* le, const glm::vec2& size) {
    if (le && le->preferredHeight >= 0) return le->preferredHeight;
    return size.y;
}
}  // namespace

float VerticalLayoutGroup::preferredHeight() const {
    float h = padding.top + padding.bottom;
    int n = 0;
    auto* self = GetComponent<RectTransform>();
    ForEachLayoutChild(transform(), self ? self->size() : glm::vec2(0), [&](RectTransform&, LayoutElement* le, glm::vec2 size) {
        h += ChildHeight(le, size);
        ++n;
    });
    // Three children have two gaps; the max keeps an empty group at its padding alone.
    return h + spacing * float(std::max(0, n - 1));
}

void VerticalLayoutGroup::SetLayout() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    Rect r = self->rect();
    float innerWidth = r.width - padding.left - padding.right;
    float y = padding.top;  // from the top edge, downwards
    int column = int(childAlignment) % 3;
    ForEachLayoutChild(transform(), r.size(), [&](RectTransform& rt, LayoutElement* le, glm::vec2 size) {
        float h = ChildHeight(le, size);
        float w = childControlWidth ? innerWidth : (le && le->preferredWidth >= 0 ? le->preferredWidth : size.x);
        float x = padding.left;
        if (!childControlWidth) {
            if (column == 1) x += (innerWidth - w) * 0.5f;
            if (column == 2) x += innerWidth - w;
        }
        // Anchored to the parent's top-left corner; pivot kept. Placed by the pass right after.
        rt.SetAnchors({0, 1}, {0, 1});
        rt.SetSizeDelta({w, h});
        glm::vec2 at{x + rt.pivot().x * w, -(y + (1 - rt.pivot().y) * h)};
        if (at != rt.anchoredPosition()) rt.SetAnchoredPosition(at);
        y += h + spacing;
    });
}

void ContentSizeFitter::Fit() {
    if (verticalFit != FitMode::PreferredSize) return;
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    // Stays negative when there is neither a group nor a Text, and the size is then left alone; a
    // height of 0 is still applied.
    float h = -1;
    if (auto* g = GetComponent<VerticalLayoutGroup>())
        h = g->preferredHeight();
    else if (auto* t = GetComponent<Text>())
        h = t->preferredHeight();
    if (h >= 0) rt->SetSizeWithCurrentAnchors(1, h);
}

}  // namespace engine
