/*
 * Turns the screen size into a canvas scale and applies it to the root canvas's object, so that
 * the layout below it works in canvas units. UpdateRoot drives this: it takes the memoised
 * scaleFactor, which runs ScaleFor when an input has changed, then writes the object's anchors,
 * size, position and scale. A nested canvas leaves UpdateRoot early. Enabling and disabling keep
 * the live list current.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/LiveList.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystemInternal.h"

namespace engine {

float Canvas::ScaleFor(glm::vec2 screen, glm::vec2 reference, float match) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float m = match < 0 ? 0 : (match > 1 ? 1 : match);
    float logW = std::log2(screen.x / reference.x), logH = std::log2(screen.y / reference.y);
    // Blending logarithms lets doubling and halving cancel: at match 0.5, twice the reference
    // width and half its height give 2^0 = 1, where a plain average would give 1.25.
    return std::exp2(logW + (logH - logW) * m);
}

float Canvas::scaleFactor() const {
    Memo& last = scaleMemo_;
    glm::vec2 screen{float(Screen::width), float(Screen::height)};
    if (screen != last.screen || referenceResolution != last.reference || matchWidthOrHeight != last.match)
        last = {screen, referenceResolution, matchWidthOrHeight, ScaleFor(screen, referenceResolution, matchWidthOrHeight)};
    return last.scale;
}

bool Canvas::isRootCanvas() const {
    Transform* p = transform().parent();
    return !p || !p->sceneObject().GetComponentInParent<Canvas>();
}

void Canvas::UpdateRoot() {
    if (!isRootCanvas()) return;
    float s = scaleFactor();
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) rt = sceneObject().AddComponent<RectTransform>();
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    // Dividing by s offsets the local scale set below: 2160 pixels at scale 2 become 1080 units.
    rt->SetSizeDelta({float(Screen::width) / s, float(Screen::height) / s});
    rt->SetAnchoredPosition({float(Screen::width) * 0.5f, float(Screen::height) * 0.5f});
    if (transform().localScale() != glm::vec3(s, s, s)) transform().SetLocalScale({s, s, s});
    if (transform().localRotation() != glm::quat(1, 0, 0, 0)) transform().SetLocalRotation({1, 0, 0, 0});
}

Canvas::Canvas() = default;
Canvas::~Canvas() = default;

UiTree& Canvas::tree() {
    if (!tree_) tree_ = std::make_unique<UiTree>();
    return *tree_;
}

const std::vector<Canvas*>& Canvas::Live() { return LiveList<Canvas>::All(); }

void Canvas::OnEnable() { LiveList<Canvas>::Add(this); }

void Canvas::OnDisable() { LiveList<Canvas>::Remove(this); }

}  // namespace engine
