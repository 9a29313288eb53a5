#include "game/ui/HoldButton.h"

void HoldButton::OnPointerDown(engine::PointerEventData& e) {
    if (held_) return;  // a second finger on a held control changes nothing
    held_ = true;
    pointer_ = e.pointerId;
    onPress.Invoke();
}

void HoldButton::OnPointerUp(engine::PointerEventData& e) {
    if (held_ && e.pointerId == pointer_) Release();
}

void HoldButton::OnDisable() {
    if (held_) Release();
}

void HoldButton::Release() {
    held_ = false;
    pointer_ = -1;
    onRelease.Invoke();
}
