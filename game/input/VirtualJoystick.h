#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

// The on-screen stick. Every frame the finger is away from its press point it publishes the raw
// offset in screen pixels on JoystickMovementDlg; releasing publishes JoystickMovementCanceledDlg.
// The arrow keys and WASD lean the stick the same way while no finger holds it: the knob shows the
// direction, the offset is published as a finger's would be, and letting go of the keys cancels.
class VirtualJoystick : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IDragHandler,
                        public engine::IPointerUpHandler {
public:
    engine::Ref<engine::Image> bgImg;
    engine::Ref<engine::Image> joystickImg;  // anchored relative to the background
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::Canvas> canvas;
    glm::vec3 originalPos{0};
    glm::vec2 originalPoint{0};
    glm::vec2 deltaFromOrigin{0};

    // Background back to its start, offset zero, knob centred; publishes a cancel.
    void ResetPosition();

    void Start() override;
    void Update() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

private:
    void SteerWithKeys();

    bool fingerDown_ = false;   // a finger holds the stick: keys wait
    bool keySteering_ = false;  // the keys lean the stick
};
