#pragma once
#include <cstring>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Canvas;
class ContentSizeFitter;
class LayoutElement;
class VerticalLayoutGroup;

// An axis-aligned rectangle.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(const glm::vec2& p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

// The UI layout of an object, on top of its Transform: the rectangle's anchors in the parent's
// rectangle (0..1), its pivot (0..1 of itself), the pivot's offset from the anchor reference
// point, and the size beyond the anchors' span. Rotation and scale are the Transform's.
//
// The Transform's local position follows: SetAnchoredPosition moves the object; moving the
// Transform directly (SetPosition) changes anchoredPosition accordingly at the next Apply. Units are canvas units: one screen pixel divided
// by the canvas scale factor.
class RectTransform : public Component {
public:
    const glm::vec2& anchorMin() const { return anchorMin_; }
    const glm::vec2& anchorMax() const { return anchorMax_; }
    const glm::vec2& pivot() const { return pivot_; }
    const glm::vec2& anchoredPosition() const { return anchoredPosition_; }
    const glm::vec2& sizeDelta() const { return sizeDelta_; }
    // Each marks the layout for the next pass when the value changes (bit for bit).
    void SetAnchorMin(const glm::vec2& v) { Write(anchorMin_, v); }
    void SetAnchorMax(const glm::vec2& v) { Write(anchorMax_, v); }
    void SetAnchors(const glm::vec2& min, const glm::vec2& max) {
        Write(anchorMin_, min);
        Write(anchorMax_, max);
    }
    void SetPivot(const glm::vec2& v) { Write(pivot_, v); }
    void SetSizeDelta(const glm::vec2& v) { Write(sizeDelta_, v); }

    // The rectangle in its own space (the pivot at the origin).
    Rect rect() const;
    glm::vec2 size() const;
    // The parent's RectTransform, or null at a root.
    RectTransform* parentRect() const;
    // The nearest Canvas on this object or an ancestor.
    Canvas* canvas() const;
    // This object's first ContentSizeFitter / VerticalLayoutGroup / LayoutElement (live or not), or null.
    ContentSizeFitter* sizeFitter() const { return links().fitter; }
    VerticalLayoutGroup* layoutGroup() const { return links().group; }
    LayoutElement* layoutElement() const { return links().element; }

    // Sets anchoredPosition and moves the Transform at once.
    void SetAnchoredPosition(const glm::vec2& p);
    // Reconciles anchoredPosition with the Transform (see above) and places the Transform.
    void Apply();
    // Sets sizeDelta so the size along the axis (0 = x, 1 = y) is the given one.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // Corners in world space (screen pixels on a screen-space canvas): bottom-left, top-left,
    // top-right, bottom-right.
    void GetWorldCorners(glm::vec3 corners[4]);
    // The anchor reference point in the parent's space: where anchoredPosition is measured from.
    glm::vec2 AnchorReference() const;

    // size(), rect() and AnchorReference() given the parent's size or rectangle, for passes that
    // walk down the tree and already have it: the same sums, so the same bits.
    glm::vec2 SizeIn(const glm::vec2& parentSize) const { return parentSize * (anchorMax_ - anchorMin_) + sizeDelta_; }
    Rect RectOfSize(const glm::vec2& s) const { return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y}; }
    glm::vec2 AnchorReferenceIn(const Rect& parent) const {
        glm::vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
        return parent.min() + anchor * parent.size();
    }
    // Apply, with the parent's rectangle (null: no parent RectTransform) and transform() at hand.
    void ApplyIn(const Rect* parent, Transform& t) { Place(parent ? AnchorReferenceIn(*parent) : glm::vec2(0, 0), t); }
    // Whether the next layout pass has to place the object again: one of the fields above changed,
    // the Transform was written (its local position reconciles with anchoredPosition), the parent's
    // rectangle changed or the object's place in the tree did (the pass sets it then). A new
    // RectTransform starts marked.
    bool layoutDirty() const { return layoutDirty_ || transform().localWritten(); }
    void MarkLayoutDirty() { layoutDirty_ = true; }
    // The pass placed the object from its current inputs.
    void ClearLayoutDirty() { layoutDirty_ = false; }

private:
    // Layout asks for these per node per frame; looked up again only after the scene's structure
    // changed (SceneObject::structureVersion).
    struct Links {
        uint64_t version = ~uint64_t(0);
        RectTransform* parent = nullptr;
        ContentSizeFitter* fitter = nullptr;
        VerticalLayoutGroup* group = nullptr;
        LayoutElement* element = nullptr;
    };
    const Links& links() const {
        if (links_.version != SceneObject::structureVersion) Relink();
        return links_;
    }
    void Relink() const;
    void Write(glm::vec2& field, const glm::vec2& v) {
        if (std::memcmp(&field, &v, sizeof v) == 0) return;
        field = v;
        layoutDirty_ = true;
    }
    // Apply's reconciliation, given the anchor reference point and transform(). A reconciled
    // anchoredPosition moves nothing else, so it leaves the layout as it is.
    void Place(glm::vec2 ref, Transform& t) {
        glm::vec3 local = t.localPosition();
        if (anchoredPosition_ == lastAnchored_ && local != lastLocal_) anchoredPosition_ = glm::vec2(local) - ref;
        glm::vec2 want = ref + anchoredPosition_;
        if (want != glm::vec2(local)) t.SetLocalPosition({want, local.z});
        lastAnchored_ = anchoredPosition_;
        lastLocal_ = t.localPosition();
        t.ClearLocalWritten();
    }
    friend void RegisterUiTypes();  // the scene files' fields

    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 anchoredPosition_{0, 0};
    glm::vec2 sizeDelta_{100, 100};
    bool layoutDirty_ = true;
    // What Apply last saw.
    glm::vec2 lastAnchored_{-1e30f, -1e30f};  // impossible values: the first Apply takes the field
    glm::vec3 lastLocal_{-1e30f};
    mutable Links links_;
};

}  // namespace engine
