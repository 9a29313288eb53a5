#pragma once
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

// A control held down: onPress when a pointer goes down on it (its Graphic is the hit area),
// onRelease when that pointer comes up, wherever it is then. Switched off while held, it releases.
class HoldButton : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    engine::UiEvent onPress;
    engine::UiEvent onRelease;

    bool isHeld() const { return held_; }

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnDisable() override;

private:
    void Release();

    bool held_ = false;
    int pointer_ = -1;
};
