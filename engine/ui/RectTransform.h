#pragma once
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
// The Transform's local position follows: writing anchoredPosition (or calling
// SetAnchoredPosition) moves the object; moving the Transform directly (SetPosition) changes
// anchoredPosition accordingly at the next Apply. Units are canvas units: one screen pixel divided
// by the canvas scale factor.
class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0, 0};
    glm::vec2 sizeDelta{100, 100};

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
    glm::vec2 SizeIn(const glm::vec2& parentSize) const { return parentSize * (anchorMax - anchorMin) + sizeDelta; }
    Rect RectOfSize(const glm::vec2& s) const { return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y}; }
    glm::vec2 AnchorReferenceIn(const Rect& parent) const {
        glm::vec2 anchor = anchorMin + (anchorMax - anchorMin) * pivot;
        return parent.min() + anchor * parent.size();
    }
    // Apply, with the parent's rectangle (null: no parent RectTransform) and transform() at hand.
    void ApplyIn(const Rect* parent, Transform& t) { Place(parent ? AnchorReferenceIn(*parent) : glm::vec2(0, 0), t); }
    // Whether ApplyIn would neither reconcile anchoredPosition nor move the Transform now.
    bool PlacedIn(const Rect* parent, const Transform& t) const {
        glm::vec3 local = t.localPosition();
        glm::vec2 want = (parent ? AnchorReferenceIn(*parent) : glm::vec2(0, 0)) + anchoredPosition;
        return !(anchoredPosition == lastAnchored_ && local != lastLocal_) && !(want != glm::vec2(local));
    }

    // Counts the placements (Apply and ApplyIn): while unchanged, what they last saw stands.
    uint64_t placements() const { return placements_; }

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
    // Apply's reconciliation, given the anchor reference point and transform().
    void Place(glm::vec2 ref, Transform& t) {
        glm::vec3 local = t.localPosition();
        if (anchoredPosition == lastAnchored_ && local != lastLocal_) anchoredPosition = glm::vec2(local) - ref;
        glm::vec2 want = ref + anchoredPosition;
        if (want != glm::vec2(local)) t.SetLocalPosition({want, local.z});
        lastAnchored_ = anchoredPosition;
        lastLocal_ = t.localPosition();
        ++placements_;
    }

    // What Apply last saw; next to the public fields, which the layout pass reads with them.
    glm::vec2 lastAnchored_{-1e30f, -1e30f};  // impossible values: the first Apply takes the field
    glm::vec3 lastLocal_{-1e30f};
    uint64_t placements_ = 0;
    mutable Links links_;
};

}  // namespace engine
