#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
template <class F>
void ForEachLayoutChild(const Transform& t, F&& f) {
    for (int i = 0; i < t.childCount(); ++i) {
        SceneObject& child = t.GetChild(i)->sceneObject();
        if (!child.activeSelf()) continue;
        auto* rt = child.GetComponent<RectTransform>();
        if (!rt) continue;
        auto* le = child.GetComponent<LayoutElement>();
        if (le && le->ignoreLayout) continue;
        f(*rt, le);
    }
}

float ChildHeight(RectTransform& rt, LayoutElement* le) {
    if (le && le->preferredHeight >= 0) return le->preferredHeight;
    return rt.size().y;
}
}  // namespace

float VerticalLayoutGroup::preferredHeight() const {
    float h = padding.top + padding.bottom;
    int n = 0;
    ForEachLayoutChild(transform(), [&](RectTransform& rt, LayoutElement* le) {
        h += ChildHeight(rt, le);
        ++n;
    });
    return h + spacing * float(std::max(0, n - 1));
}

void VerticalLayoutGroup::SetLayout() {
    auto* self = GetComponent<RectTransform>();
    if (!self) return;
    Rect r = self->rect();
    float innerWidth = r.width - padding.left - padding.right;
    float y = padding.top;  // from the top edge, downwards
    int column = int(childAlignment) % 3;
    ForEachLayoutChild(transform(), [&](RectTransform& rt, LayoutElement* le) {
        float h = ChildHeight(rt, le);
        float w = childControlWidth ? innerWidth : (le && le->preferredWidth >= 0 ? le->preferredWidth : rt.size().x);
        float x = padding.left;
        if (!childControlWidth) {
            if (column == 1) x += (innerWidth - w) * 0.5f;
            if (column == 2) x += innerWidth - w;
        }
        // Anchored to the parent's top-left corner; pivot kept.
        rt.anchorMin = rt.anchorMax = {0, 1};
        rt.sizeDelta = {w, h};
        rt.anchoredPosition = {x + rt.pivot.x * w, -(y + (1 - rt.pivot.y) * h)};
        y += h + spacing;
    });
}

void ContentSizeFitter::Fit() {
    if (verticalFit != FitMode::PreferredSize) return;
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    float h = -1;
    if (auto* g = GetComponent<VerticalLayoutGroup>())
        h = g->preferredHeight();
    else if (auto* t = GetComponent<Text>())
        h = t->preferredHeight();
    if (h >= 0) rt->SetSizeWithCurrentAnchors(1, h);
}

}  // namespace engine
