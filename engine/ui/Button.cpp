/*
 * Holds a button's click listeners and decides whether a click reaches them. OnPointerClick asks
 * IsInteractable first, then Invoke runs the scene-bound calls ahead of the listeners added in
 * code.
 */
#include "engine/ui/Button.h"

#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

int UiEvent::AddListener(std::function<void()> f) {
    listeners_.emplace_back(next_, std::move(f));
    return next_++;
}

void UiEvent::RemoveListener(int id) {
    for (size_t i = 0; i < listeners_.size(); ++i)
        if (listeners_[i].first == id) {
            listeners_.erase(listeners_.begin() + long(i));
            return;
        }
}

void UiEvent::Invoke() {
    // A copy, so listeners may add or remove listeners while being called.
    auto calls = this->calls;
    for (auto& c : calls) c.Invoke();
    // Taken after the scene calls have run, so a listener added by one of them still fires in this
    // round.
    auto snapshot = listeners_;
    for (auto& [id, f] : snapshot)
        if (f) f();
}

bool Button::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // The walk starts at the button's own object, so a CanvasGroup beside it counts too.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* g = t->sceneObject().GetComponent<CanvasGroup>(); g && g->isActiveAndEnabled() && !g->interactable)
            return false;
    return true;
}

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) onClick.Invoke();
}

}  // namespace engine
