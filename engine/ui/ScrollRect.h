#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

enum class ScrollMovementType { Unrestricted, Elastic, Clamped };

// Scrolls content (a child of viewport) vertically by dragging, with inertia after release and an
// elastic or hard stop at the ends. verticalNormalizedPosition is 1 with the content's top at the
// viewport's top and 0 with its bottom at the viewport's bottom.
class ScrollRect : public Component, public IInitializePotentialDragHandler, public IBeginDragHandler,
                   public IDragHandler, public IEndDragHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // null: this object's rectangle
    bool vertical = true;
    ScrollMovementType movementType = ScrollMovementType::Elastic;
    float elasticity = 0.1f;       // seconds to settle back inside
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second

    glm::vec2 velocity{0};

    float verticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float v);
    bool dragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate() override;

    // One inertia/elastic step of dt seconds (LateUpdate runs it with the unscaled frame time).
    void Step(float dt);

private:
    RectTransform* View();
    // Content bounds (y min, y max) in the viewport's space, padded to the viewport when smaller.
    void Bounds(float& viewMin, float& viewMax, float& contentMin, float& contentMax);
    // How far the content, moved by dy, is out of the allowed range (0 when inside).
    float Offset(float dy);

    bool dragging_ = false;
    glm::vec2 pointerStart_{0};
    glm::vec2 contentStart_{0};
    glm::vec2 prevPosition_{0};
    float elasticVelocity_ = 0;
};

}  // namespace engine
