#include "game/input/VirtualJoystick.h"

#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/core/GlobalCallbacks.h"

namespace {
// The engine's zero test for 2D vectors.
constexpr float kZeroSqr = 1e-10f;
// What the keys publish: the offset of a finger leaning this many pixels, as the autopilot does.
constexpr float kKeyLeanPixels = 90;
// How far the knob leans for the keys, in widths of the background.
constexpr float kKeyKnobTravel = 0.3f;

glm::vec2 KeyDirection() {
    using engine::Input;
    using engine::KeyCode;
    auto held = [](KeyCode a, KeyCode b) { return Input::GetKey(a) || Input::GetKey(b) ? 1.0f : 0.0f; };
    return {held(KeyCode::RightArrow, KeyCode::D) - held(KeyCode::LeftArrow, KeyCode::A),
            held(KeyCode::UpArrow, KeyCode::W) - held(KeyCode::DownArrow, KeyCode::S)};
}

void SetKnob(engine::Image* knob, glm::vec2 p) {
    if (auto* rt = knob ? knob->rectTransform() : nullptr) rt->SetAnchoredPosition(p);
}
// Start can run before the UI pass has ever placed the rectangles: place the chain from the
// canvas down to rect now, so its world position is the one on screen.
void LayOut(engine::RectTransform* rect, engine::Canvas* canvas) {
    if (!rect) return;
    if (canvas) canvas->UpdateRoot();
    std::vector<engine::RectTransform*> chain;
    for (engine::RectTransform* r = rect; r; r = r->parentRect()) chain.push_back(r);
    // The chain was collected from rect upwards, so it is walked backwards: a parent has to be
    // placed before the child that is laid out inside it.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Apply();
}
}  // namespace

void VirtualJoystick::Start() {
    rectTransform = GetComponent<engine::RectTransform>();
    for (engine::Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->sceneObject().GetComponent<engine::Canvas>()) {
            canvas = c;
            break;
        }
    if (bgImg) {
        LayOut(bgImg->rectTransform(), canvas.get());
        originalPos = bgImg->transform().position();
    }
}

void VirtualJoystick::Update() {
    SteerWithKeys();
    if (glm::dot(deltaFromOrigin, deltaFromOrigin) >= kZeroSqr) GlobalCallbacks::JoystickMovementDlg.NotifyAction(deltaFromOrigin);
}

void VirtualJoystick::SteerWithKeys() {
    if (fingerDown_) return;
    glm::vec2 keys = KeyDirection();
    if (keys == glm::vec2(0)) {
        if (!keySteering_) return;
        keySteering_ = false;
        SetKnob(joystickImg.get(), {0, 0});
        deltaFromOrigin = {0, 0};
        GlobalCallbacks::JoystickMovementCanceledDlg.NotifyAction();
        return;
    }
    keySteering_ = true;
    glm::vec2 dir = glm::normalize(keys);
    deltaFromOrigin = dir * kKeyLeanPixels;
    engine::RectTransform* bg = bgImg ? bgImg->rectTransform() : nullptr;
    SetKnob(joystickImg.get(), dir * (bg ? bg->rect().width * kKeyKnobTravel : 0.0f));
}

void VirtualJoystick::OnPointerDown(engine::PointerEventData& e) {
    fingerDown_ = true;
    keySteering_ = false;
    glm::vec2 p = e.position;
    engine::RectTransform* bg = bgImg ? bgImg->rectTransform() : nullptr;
    // The stick jumps under a finger that lands outside it.
    if (bg && !engine::RectTransformUtility::RectangleContainsScreenPoint(*bg, p, e.pressEventCamera))
        bg->transform().SetPosition({p.x, p.y, 0});
    deltaFromOrigin = {0, 0};
    originalPoint = p;
}

void VirtualJoystick::OnDrag(engine::PointerEventData& e) {
    engine::RectTransform* bg = bgImg ? bgImg->rectTransform() : nullptr;
    if (!bg) return;
    glm::vec2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*bg, e.position, e.pressEventCamera, local)) return;
    deltaFromOrigin = e.position - originalPoint;
    glm::vec2 clamped = deltaFromOrigin;
    // Limits the knob's nudge to length 1, so an offset of (30, 40) becomes (0.6, 0.8), while
    // deltaFromOrigin keeps its full size for the listeners.
    if (float len = glm::length(clamped); len > 1) clamped /= len;
    SetKnob(joystickImg.get(), local + clamped);
}

void VirtualJoystick::OnPointerUp(engine::PointerEventData&) {
    fingerDown_ = false;
    SetKnob(joystickImg.get(), {0, 0});
    deltaFromOrigin = {0, 0};
    GlobalCallbacks::JoystickMovementCanceledDlg.NotifyAction();
}

// Brings the background back to the place recorded in Start; a plain release leaves it where the
// last press moved it.
void VirtualJoystick::ResetPosition() {
    if (bgImg) bgImg->transform().SetPosition(originalPos);
    originalPoint = {originalPos.x, originalPos.y};
    deltaFromOrigin = {0, 0};
    SetKnob(joystickImg.get(), {0, 0});
    GlobalCallbacks::JoystickMovementCanceledDlg.NotifyAction();
}
