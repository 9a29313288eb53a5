/*
 * Scrolls content vertically inside a view by moving its anchoredPosition. Bounds measures both in
 * the view's space, and Offset turns that into the correction that brings the content back to an
 * edge, which dragging and the per-frame step apply. The start of a drag records where pointer and
 * content were, and drag events place the content relative to that. Step learns a velocity
 * meanwhile, then glides or springs back after release.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include <glm/matrix.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

RectTransform* ScrollRect::View() {
    if (viewport) return viewport.get();
    return GetComponent<RectTransform>();
}

// Needs content and View() to be non-null. The corners go through world space, so content and view
// need not share a parent.
void ScrollRect::Bounds(float& viewMin, float& viewMax, float& contentMin, float& contentMax) {
    RectTransform* view = View();
    Rect vr = view->rect();
    viewMin = vr.y;
    viewMax = vr.y + vr.height;
    glm::vec3 corners[4];
    content->GetWorldCorners(corners);
    glm::mat4 toView = view->transform().worldToLocalMatrix();
    contentMin = 1e30f;
    contentMax = -1e30f;
    for (auto& c : corners) {
        float y = (toView * glm::vec4(c, 1)).y;
        contentMin = std::min(contentMin, y);
        contentMax = std::max(contentMax, y);
    }
    // Content shorter than the view behaves as if view-sized, kept where its pivot puts it.
    float excess = (viewMax - viewMin) - (contentMax - contentMin);
    // With a view 100 high, content 60 high and pivot 1, the excess of 40 all goes below and the
    // top edge stays put.
    if (excess > 0) {
        float pivot = content->pivot().y;
        contentMin -= excess * pivot;
        contentMax += excess * (1 - pivot);
    }
}

// Returns the shift to add after a move by dy, or 0 within bounds. A view of 0..100 with content
// at -150..90 gives 10.
float ScrollRect::Offset(float dy) {
    if (movementType == ScrollMovementType::Unrestricted || !content) return 0;
    float vMin, vMax, cMin, cMax;
    Bounds(vMin, vMax, cMin, cMax);
    cMin += dy;
    cMax += dy;
    if (vMax - cMax > 0.001f) return vMax - cMax;  // content top below the view's top
    if (vMin - cMin < -0.001f) return vMin - cMin;  // content bottom above the view's bottom
    return 0;
}

float ScrollRect::verticalNormalizedPosition() {
    if (!content || !View()) return 0;
    float vMin, vMax, cMin, cMax;
    Bounds(vMin, vMax, cMin, cMax);
    float hidden = (cMax - cMin) - (vMax - vMin);
    if (hidden <= 0.001f) return vMin > cMin + 0.001f ? 1.0f : 0.0f;
    // Content at -150..100 in a view of 0..100 hides 150, so 150 / 150 = 1 is the top; content at
    // 0..250 gives 0, the bottom.
    return (vMin - cMin) / hidden;
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    if (!content || !View()) return;
    v = std::clamp(v, 0.0f, 1.0f);
    float vMin, vMax, cMin, cMax;
    Bounds(vMin, vMax, cMin, cMax);
    float hidden = (cMax - cMin) - (vMax - vMin);
    float wantMin = vMin - v * hidden;
    glm::vec2 p = content->anchoredPosition();
    p.y += wantMin - cMin;
    content->SetAnchoredPosition(p);
    // Stops any glide, which would carry the content off the position just set.
    velocity = {0, 0};
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity = {0, 0}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!content || !View()) return;
    // From the press, so the content stays under the finger across the drag threshold.
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*View(), e.pressPosition, e.pressEventCamera,
                                                                   pointerStart_))
        return;
    contentStart_ = content->anchoredPosition();
    prevPosition_ = contentStart_;
    // Set last, so a failed conversion above leaves no drag for OnDrag to follow.
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !content) return;
    glm::vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*View(), e.position, e.pressEventCamera, local)) return;
    glm::vec2 p = content->anchoredPosition();
    // Measured from the start of the drag, not from the last event, so errors do not add up.
    float want = contentStart_.y + (local.y - pointerStart_.y);
    if (!vertical) return;
    float offset = Offset(want - p.y);
    want += offset;
    if (movementType == ScrollMovementType::Elastic && offset != 0) {
        // Rubber band: past the end, the content follows ever more slowly.
        float viewSize = std::max(View()->rect().height, 1.0f);
        // Grows towards viewSize without reaching it: 200 past the edge in a view 110 high gives
        // (1 - 1 / 2) * 110 = 55.
        float rubber = (1 - 1 / (std::fabs(offset) * 0.55f / viewSize + 1)) * viewSize;
        want -= offset < 0 ? -rubber : rubber;
    }
    content->SetAnchoredPosition({p.x, want});
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() { Step(Time::unscaledDeltaTime); }

void ScrollRect::Step(float dt) {
    if (!content || !View() || dt <= 0) return;
    glm::vec2 p = content->anchoredPosition();
    float offset = Offset(0);
    if (!dragging_ && (offset != 0 || velocity.y != 0)) {
        if (movementType == ScrollMovementType::Elastic && offset != 0) {
            // Critically damped return to the edge over about `elasticity` seconds.
            float target = p.y + offset;
            float omega = 2 / std::max(elasticity, 0.001f);
            float x = omega * dt;
            float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
            float change = p.y - target;
            float temp = (elasticVelocity_ + omega * change) * dt;
            elasticVelocity_ = (elasticVelocity_ - omega * temp) * decay;
            p.y = target + (change + temp) * decay;
            if (std::fabs(p.y - target) < 0.01f) {
                p.y = target;
                elasticVelocity_ = 0;
            }
            velocity.y = 0;
        } else if (inertia) {
            // The power of dt makes the slowdown independent of frame rate: a rate of 0.25 halves
            // the speed in 0.5 s.
            velocity.y *= std::pow(decelerationRate, dt);
            if (std::fabs(velocity.y) < 1) velocity.y = 0;
            p.y += velocity.y * dt;
        } else {
            velocity.y = 0;
        }
        if (movementType == ScrollMovementType::Clamped) {
            // Bounds still sees the old placement, so the pending move is passed as dy.
            float o = Offset(p.y - content->anchoredPosition().y);
            if (o != 0) {
                p.y += o;
                velocity.y = 0;
            }
        }
        content->SetAnchoredPosition(p);
    }
    if (dragging_ && inertia) {
        float v = (p.y - prevPosition_.y) / dt;
        // Smooths the drag speed: a dt of 0.02 goes a fifth of the way to v, and 0.1 or more takes
        // it whole.
        velocity.y += (v - velocity.y) * std::min(dt * 10, 1.0f);
    }
    // Updated last, so the next step measures what drag events moved in between.
    prevPosition_ = content->anchoredPosition();
}

}  // namespace engine
